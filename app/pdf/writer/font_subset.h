#pragma once

#include "app/pdf/font/font_program.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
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
// edit usually asks for the very same sets again. glyphs must be sorted and unique.
std::shared_ptr<const FontSubset> fontSubset(const font::FontProgram& program,
                                             const std::vector<uint16_t>& glyphs);

struct SubsetRequest {
    const font::FontProgram* program = nullptr;
    std::vector<uint16_t> glyphs;
};

// The subsets of several faces, with meanwhile (work that does not need them) run on this thread
// while they are made. When two or more are not kept yet, all but one are made on threads of their
// own and this thread makes the last after meanwhile; a single missing subset is made here, which
// spares a build after a small edit the cost of starting a thread.
std::vector<std::shared_ptr<const FontSubset>> fontSubsets(const std::vector<SubsetRequest>& requests,
                                                           const std::function<void()>& meanwhile = {});

} // namespace ventrale::pdf
