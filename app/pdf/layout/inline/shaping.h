#pragma once

#include "app/pdf/layout/inline/inline_text.h"
#include "app/pdf/layout/line_breaks.h"

#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ventrale::layout::inline_text {

// Shapes the segment [start, end) into pieces, one per run it crosses, appended to pieces. The
// spaces after contentEnd get pieces of their own. Break marks take no room.
void shapeSegment(const Text& text, int start, int end, int contentEnd, std::vector<Piece>& pieces);

// Where the cluster of the piece's glyph g ends in the paragraph's text. (These three run for every
// glyph of every line, so they are inline.)
inline int clusterEnd(const Piece& piece, size_t g) {
    const auto& glyphs = piece.shaped->glyphs;
    for (size_t n = g + 1; n < glyphs.size(); ++n) {
        if (glyphs[n].cluster != glyphs[g].cluster)
            return piece.start + int(glyphs[n].cluster);
    }
    return piece.end;
}

// The text of the piece's glyph g's cluster.
inline QStringView clusterText(const Text& text, const Piece& piece, size_t g) {
    const int start = piece.start + int(piece.shaped->glyphs[g].cluster);
    return QStringView(text.text).mid(start, clusterEnd(piece, g) - start);
}

// Whether the cluster of the piece's glyph g is nothing but break marks: it is neither drawn nor
// given room.
inline bool isInvisibleCluster(const Text& text, const Piece& piece, size_t g) {
    const QStringView cluster = clusterText(text, piece, g);
    return std::all_of(cluster.begin(), cluster.end(), isBreakMark);
}

bool endsAtSoftHyphen(const Text& text, int contentEnd);

// The hyphen drawn where a line wraps at a soft hyphen, in the face of the hyphen's run.
struct Hyphen {
    int run = 0;
    uint16_t glyph = 0;
    double width = 0;
};
Hyphen hyphenAt(const Text& text, int contentEnd);

} // namespace ventrale::layout::inline_text
