/*
 * Turns glyph advances into the text of a font's width array, scaled to thousandths of the em.
 */
#include "app/pdf/writer/glyph_widths.h"

#include "app/pdf/writer/pdf_syntax.h"

#include <cmath>

namespace ventrale::pdf {

double thousandths(double value, unsigned unitsPerEm) {
    return std::round(value * 1000.0 / unitsPerEm * 100) / 100;
}

QByteArray widthArray(const font::FontProgram& program, const std::vector<uint16_t>& glyphs) {
    QByteArray out = "[";
    // Starts at -2, not -1, so that glyph 0 opens a run: with -1 it would pass for a successor and
    // get no bracket.
    int previous = -2;
    for (uint16_t glyph : glyphs) {
        if (glyph != previous + 1) {
            if (previous >= 0)
                out += "] ";
            out += QByteArray::number(glyph) + " [";
        } else {
            out += ' ';
        }
        appendNumber(out, thousandths(program.advance(glyph), program.unitsPerEm()));
        previous = glyph;
    }
    if (previous >= 0)
        out += ']';
    out += ']';
    return out;
}

} // namespace ventrale::pdf
