#pragma once

#include "app/pdf/font/font_program.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ventrale::pdf {

// The font file stream of a subset: a TrueType file (FontFile2) in which only the glyphs given keep
// their outlines and every glyph keeps its id, or for PostScript outlines the bare CID-keyed CFF
// (FontFile3, CIDFontType0C) of the glyphs given, which keeps their CIDs. Either way content streams
// name glyphs by their ids in the full face. The subset keeps what else depends on its glyphs alone:
// their /W array, and the ToUnicode map of the texts they were last shown for.
struct FontSubset {
    QByteArray deflated;
    qsizetype length = 0; // of the font file before deflation
    QByteArray tag;       // six capital letters derived from the face and the glyph set
    QByteArray widths;

    struct ToUnicode {
        std::mutex mutex;
        std::vector<QString> texts; // by the position of the glyph in the subset's glyphs
        QByteArray deflated;
    };
    std::unique_ptr<ToUnicode> toUnicode = std::make_unique<ToUnicode>();
};

// Subsets are kept, process-wide and locked, by face and glyph set: a preview rebuilt after a small
// edit usually asks for the very same sets again. glyphs must be sorted and unique. A build makes
// its subsets on its own thread: a thread for each face cost more in all than it saved in time.
std::shared_ptr<const FontSubset> fontSubset(const font::FontProgram& program,
                                             const std::vector<uint16_t>& glyphs);

// The deflated ToUnicode CMap of the subset of these glyphs, each standing for its text in texts
// (at the glyph's position); made again only when the texts differ from the last ones asked for.
QByteArray deflatedToUnicode(const FontSubset& subset, const std::vector<uint16_t>& glyphs,
                             const std::vector<QString>& texts);

// A face and the glyphs a document shows of it, sorted and unique.
struct SubsetRequest {
    const font::FontProgram* program = nullptr;
    std::vector<uint16_t> glyphs;
};

} // namespace ventrale::pdf
