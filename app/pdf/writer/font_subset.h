#pragma once

#include "app/pdf/font/font_program.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace ventrale::pdf {

// The font file stream of a subset: a TrueType file (FontFile2) in which only the glyphs given keep
// their outlines and every glyph keeps its id, or for PostScript outlines the bare CID-keyed CFF
// (FontFile3, CIDFontType0C) of the glyphs given, which keeps their CIDs. Either way content streams
// name glyphs by their ids in the full face.
struct FontSubset {
    QByteArray deflated;
    qsizetype length = 0; // of the font file before deflation
    QByteArray tag;       // six capital letters derived from the face and the glyph set
};

// Subsets are kept, process-wide and locked, by face and glyph set: a preview rebuilt after a small
// edit usually asks for the very same sets again. glyphs must be sorted and unique. A build makes
// its subsets on its own thread: a thread for each face cost more in all than it saved in time.
std::shared_ptr<const FontSubset> fontSubset(const font::FontProgram& program,
                                             const std::vector<uint16_t>& glyphs);

// A face and the glyphs a document shows of it, sorted and unique.
struct SubsetRequest {
    const font::FontProgram* program = nullptr;
    std::vector<uint16_t> glyphs;
};

} // namespace ventrale::pdf
