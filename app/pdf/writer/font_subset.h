#pragma once

#include "app/pdf/writer/font_program.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace ventrale::pdf {

// The FontFile2 stream of a subset: only the glyphs given keep their outlines, every glyph keeps its
// id, so content streams can name glyphs by their ids in the full face.
struct FontSubset {
    QByteArray deflated;
    qsizetype length = 0; // of the TrueType file before deflation
    QByteArray tag;       // six capital letters derived from the face and the glyph set
};

// Subsets are kept, process-wide and locked, by face and glyph set: a preview rebuilt after a small
// edit usually asks for the very same sets again. glyphs must be sorted and unique.
std::shared_ptr<const FontSubset> fontSubset(const FontProgram& program, const std::vector<uint16_t>& glyphs);

struct SubsetRequest {
    const FontProgram* program = nullptr;
    std::vector<uint16_t> glyphs;
};

// The subsets of several faces, those not kept yet made side by side on their own threads.
std::vector<std::shared_ptr<const FontSubset>> fontSubsets(const std::vector<SubsetRequest>& requests);

} // namespace ventrale::pdf
