#pragma once

#include "app/pdf/layout/inline/inline_text.h"

#include <QStringView>

#include <cstdint>
#include <vector>

namespace ventrale::layout::inline_text {

// Shapes the segment [start, end) into pieces, one per run it crosses, appended to pieces. The
// spaces after contentEnd get pieces of their own. Break marks take no room.
void shapeSegment(const Text& text, int start, int end, int contentEnd, std::vector<Piece>& pieces);

// The text of the piece's glyph g's cluster.
QStringView clusterText(const Text& text, const Piece& piece, size_t g);

// Where the cluster of the piece's glyph g ends in the paragraph's text.
int clusterEnd(const Piece& piece, size_t g);

// Whether the cluster of the piece's glyph g is nothing but break marks: it is neither drawn nor
// given room.
bool isInvisibleCluster(const Text& text, const Piece& piece, size_t g);

bool endsAtSoftHyphen(const Text& text, int contentEnd);

// The hyphen drawn where a line wraps at a soft hyphen, in the face of the hyphen's run.
struct Hyphen {
    int run = 0;
    uint16_t glyph = 0;
    double width = 0;
};
Hyphen hyphenAt(const Text& text, int contentEnd);

} // namespace ventrale::layout::inline_text
