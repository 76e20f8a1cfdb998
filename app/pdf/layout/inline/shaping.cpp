#include "app/pdf/layout/inline/shaping.h"

#include "app/pdf/layout/line_breaks.h"

#include <algorithm>

namespace ventrale::layout::inline_text {

namespace {

constexpr char16_t softHyphen = 0x00AD;

} // namespace

void shapeSegment(const Text& text, int start, int end, int contentEnd, std::vector<Piece>& pieces) {
    for (int position = start; position < end;) {
        const int run = text.runAt(position);
        // The spaces after a word are shaped on their own: some faces kern a hyphen or a letter
        // against a following space, which would swallow the gap between words.
        const int pieceEnd =
            std::min({end, text.runs[size_t(run)].end, position < contentEnd ? contentEnd : end});
        const TextStyle& style = text.runs[size_t(run)].source->style;
        const FontFace& face = *text.runs[size_t(run)].face;
        Piece piece{run,
                    position,
                    pieceEnd,
                    face.shape(QStringView(text.text).mid(position, pieceEnd - position),
                               text.runs[size_t(run)].context),
                    {}};
        const double scale = style.size / face.unitsPerEm();
        piece.widths.reserve(piece.shaped->glyphs.size());
        for (size_t g = 0; g < piece.shaped->glyphs.size(); ++g) {
            const ShapedGlyph& glyph = piece.shaped->glyphs[g];
            piece.widths.push_back(
                isInvisibleCluster(text, piece, g) ? 0.0 : glyph.advance * scale + style.letterSpacing);
        }
        pieces.push_back(std::move(piece));
        position = pieceEnd;
    }
}

bool endsAtSoftHyphen(const Text& text, int contentEnd) {
    return contentEnd > 0 && text.text.at(contentEnd - 1) == QChar(softHyphen);
}

Hyphen hyphenAt(const Text& text, int contentEnd) {
    const int run = text.runAt(contentEnd - 1);
    const TextStyle& style = text.runs[size_t(run)].source->style;
    const FontFace& face = *text.runs[size_t(run)].face;
    const auto shaped = face.shape(u"-");
    if (shaped->glyphs.empty())
        return {run, 0, 0};
    const ShapedGlyph& glyph = shaped->glyphs.front();
    return {run, glyph.id, glyph.advance * style.size / face.unitsPerEm() + style.letterSpacing};
}

} // namespace ventrale::layout::inline_text
