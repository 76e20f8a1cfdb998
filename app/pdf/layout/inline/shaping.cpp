#include "app/pdf/layout/inline/shaping.h"

#include "app/pdf/layout/inline/prepare.h"
#include "app/pdf/layout/line_breaks.h"

#include <algorithm>

namespace ventrale::layout::inline_text {

namespace {

constexpr char16_t softHyphen = 0x00AD;

// HarfBuzz takes time that grows with the square of a run of marks or break marks with no letter
// before it, and one cluster of many marks costs as much to measure. No text needs more than 30
// such characters in a row (Unicode's stream-safe limit of normalisation), so a longer run is
// shaped 30 at a time; text within the limit is shaped whole, as it always was.
constexpr int maxContinuing = 30;

// Where shaping the text [start, end) as one piece stops: before the character that would be the
// 31st in a row to continue a cluster, else at end.
int shapingEnd(const QString& text, int start, int end) {
    int continuing = 0;
    for (int i = start; i < end;) {
        const bool pair = i + 1 < end && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (continuesCluster(c) || (!pair && isBreakMark(QChar(char16_t(c))))) {
            if (continuing == maxContinuing)
                return i;
            ++continuing;
        } else {
            continuing = 0;
        }
        i += pair ? 2 : 1;
    }
    return end;
}

// The piece's widths, cluster ends and what of it is drawn, in one pass over its glyphs and text.
void measure(const Text& text, const TextStyle& style, double scale, Piece& piece) {
    const auto& glyphs = piece.shaped->glyphs;
    const size_t count = glyphs.size();
    piece.clusterEnds.resize(count);
    for (size_t g = count; g-- > 0;) {
        if (g + 1 == count)
            piece.clusterEnds[g] = piece.end;
        else if (glyphs[g + 1].cluster != glyphs[g].cluster)
            piece.clusterEnds[g] = piece.start + int(glyphs[g + 1].cluster);
        else
            piece.clusterEnds[g] = piece.clusterEnds[g + 1];
    }
    // How many characters of the piece before each offset are not break marks.
    std::vector<int> drawnBefore(size_t(piece.end - piece.start) + 1, 0);
    for (int i = piece.start; i < piece.end; ++i)
        drawnBefore[size_t(i - piece.start) + 1] =
            drawnBefore[size_t(i - piece.start)] + !isBreakMark(text.text.at(i));
    piece.drawn.resize(count);
    piece.widths.resize(count);
    for (size_t g = 0; g < count; ++g) {
        const int clusterStart = int(glyphs[g].cluster);
        const int clusterEnd = piece.clusterEnds[g] - piece.start;
        piece.drawn[g] = drawnBefore[size_t(clusterEnd)] > drawnBefore[size_t(clusterStart)];
        piece.widths[g] = piece.drawn[g] ? glyphs[g].advance * scale + style.letterSpacing : 0.0;
    }
}

} // namespace

void shapeSegment(const Text& text, int start, int end, int contentEnd, std::vector<Piece>& pieces) {
    for (int position = start; position < end;) {
        const int run = text.runAt(position);
        // The spaces after a word are shaped on their own: some faces kern a hyphen or a letter
        // against a following space, which would swallow the gap between words.
        const int pieceEnd =
            shapingEnd(text.text, position,
                       std::min({end, text.runs[size_t(run)].end, position < contentEnd ? contentEnd : end}));
        const TextStyle& style = text.runs[size_t(run)].source->style;
        const FontFace& face = *text.runs[size_t(run)].face;
        Piece piece{run,
                    position,
                    pieceEnd,
                    face.shape(QStringView(text.text).mid(position, pieceEnd - position),
                               text.runs[size_t(run)].context),
                    {},
                    {},
                    {}};
        measure(text, style, style.size / face.unitsPerEm(), piece);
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
