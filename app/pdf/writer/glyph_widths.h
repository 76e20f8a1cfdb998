#pragma once

#include "app/pdf/font/font_program.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace ventrale::pdf {

// A length in font units as thousandths of the em, rounded to two decimals: the unit of glyph
// widths and font descriptor metrics.
double thousandths(double value, unsigned unitsPerEm);

// The /W array of a CIDFont: the advances of the glyphs given (sorted, unique), one run per
// stretch of consecutive ids, for example "[3 [500 520] 7 [610]]".
QByteArray widthArray(const font::FontProgram& program, const std::vector<uint16_t>& glyphs);

} // namespace ventrale::pdf
