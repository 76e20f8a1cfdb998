#include "app/pdf/layout/inline/finalize.h"

#include "app/pdf/layout/break_opportunities.h"
#include "app/pdf/layout/inline/bidi.h"
#include "app/pdf/layout/inline/shaping.h"

#include <algorithm>

namespace ventrale::layout::inline_text {

namespace {

// The text item of the parts [firstPart, endPart), all of one run, at the line's start; its width
// goes to width.
TextItem textItem(const Text& text, const std::vector<Piece>& pieces, const std::vector<Part>& parts, int run,
                  size_t firstPart, size_t endPart, double& width) {
    const Run& source = text.runs[size_t(run)];
    const TextStyle& style = source.source->style;
    const Piece& firstPiece = pieces[size_t(parts[firstPart].piece)];
    const int itemStart =
        firstPiece.start + int(firstPiece.shaped->glyphs[size_t(parts[firstPart].begin)].cluster);

    TextItem item;
    item.face = source.face;
    item.size = style.size;
    item.color = style.color;
    item.letterSpacing = style.letterSpacing;
    item.language = style.language;
    const double scale = style.size / source.face->unitsPerEm();
    item.rightToLeft = source.context.rightToLeft;
    std::vector<TextGlyph> placed;
    std::vector<double> widths, xOffsets; // of right-to-left glyphs, placed once all are known
    double pen = 0;
    int textEnd = itemStart;
    for (size_t p = firstPart; p < endPart; ++p) {
        const Part& part = parts[p];
        const Piece& piece = pieces[size_t(part.piece)];
        const auto& glyphs = piece.shaped->glyphs;
        for (int g = part.begin; g < part.end; ++g) {
            if (!piece.measures[size_t(g)].drawn)
                continue;
            const ShapedGlyph& shaped = glyphs[size_t(g)];
            const int cluster = piece.start + int(shaped.cluster);
            const bool firstOfCluster = g == 0 || glyphs[size_t(g - 1)].cluster != shaped.cluster;
            const int end = piece.measures[size_t(g)].clusterEnd;
            double x = pen;
            if (item.rightToLeft) {
                widths.push_back(piece.measures[size_t(g)].width);
                xOffsets.push_back(shaped.xOffset * scale);
            } else if (shaped.xOffset != 0) {
                x += shaped.xOffset * scale;
            }
            placed.push_back({.id = shaped.id,
                              .rise = float(shaped.yOffset * scale),
                              .x = x,
                              .textStart = cluster - itemStart,
                              .textLength = firstOfCluster ? end - cluster : 0});
            textEnd = std::max(textEnd, end);
            pen += piece.measures[size_t(g)].width;
        }
    }
    // Right-to-left glyphs are placed from the item's left edge in the reverse of their logical order.
    if (item.rightToLeft) {
        std::reverse(placed.begin(), placed.end());
        double visualPen = 0;
        for (size_t g = 0; g < placed.size(); ++g) {
            const size_t logical = placed.size() - 1 - g;
            placed[g].x = visualPen + xOffsets[logical];
            visualPen += widths[logical];
        }
    }
    item.glyphs = std::move(placed);
    item.text = text.text.mid(itemStart, textEnd - itemStart);
    width = pen;
    return item;
}

// The hyphen joins the line's last text item on the page when that holds the soft hyphen's run
// (which a line with right-to-left text may have elsewhere; it then goes without).
double appendHyphen(const Text& text, int contentEnd, TextItem* last, double x) {
    const Hyphen hyphen = hyphenAt(text, contentEnd);
    if (!last || last->face != text.runs[size_t(hyphen.run)].face)
        return x;
    std::vector<TextGlyph> glyphs(last->glyphs.begin(), last->glyphs.end());
    glyphs.push_back({.id = hyphen.glyph,
                      .x = x - last->origin.x(),
                      .textStart = int(last->text.size()),
                      .textLength = 1});
    last->glyphs = std::move(glyphs);
    last->text += u'-';
    return x + hyphen.width;
}

// What the line stands for, in the order it was written: its text without break marks, and the
// hyphen it ends with.
QString lineText(const Text& text, const std::vector<Piece>& pieces, const BrokenLine& broken) {
    const Part& first = broken.parts.front();
    const Piece& piece = pieces[size_t(first.piece)];
    const int start = piece.start + int(piece.shaped->glyphs[size_t(first.begin)].cluster);
    QString written;
    written.reserve(broken.contentEnd - start + 1);
    for (QChar c : QStringView(text.text).mid(start, broken.contentEnd - start)) {
        if (!isBreakMark(c))
            written += c;
    }
    if (broken.hyphen)
        written += u'-';
    return written;
}

} // namespace

ParagraphLine finishLine(const Text& text, const std::vector<Piece>& pieces, const BrokenLine& broken,
                         double maxWidth, TextAlign align) {
    const std::vector<Part>& parts = broken.parts;
    double ascent = 0;
    double descent = 0;
    double spacing = 0;
    for (const Part& part : parts) {
        const Run& run = text.runs[size_t(pieces[size_t(part.piece)].run)];
        const TextStyle& style = run.source->style;
        ascent = std::max(ascent, style.face->ascent(style.size));
        descent = std::max(descent, style.face->descent(style.size));
        spacing = std::max(spacing, (style.lineHeight - 1) * style.size);
    }

    ParagraphLine line;
    line.spacingAfter = spacing;
    line.frame.height = ascent + descent;
    // Consecutive parts of one run become one text item, placed in visual order, which is their
    // order unless something on the line reads right to left. A line with right-to-left text goes
    // down in the order it was written, marked with the line's text: readers that take the text of
    // glyphs in the order they are drawn then meet its runs in that order, and those that take the
    // line's text have it.
    const bool rightToLeft = std::any_of(parts.begin(), parts.end(), [&](const Part& part) {
        return text.runs[size_t(pieces[size_t(part.piece)].run)].level % 2 == 1;
    });
    std::vector<double> widths;
    std::vector<uint8_t> levels;
    if (rightToLeft)
        line.frame.items.emplace_back(TextSpanStart{lineText(text, pieces, broken)});
    const size_t first = line.frame.items.size();
    for (size_t i = 0; i < parts.size();) {
        const int run = pieces[size_t(parts[i].piece)].run;
        size_t j = i;
        while (j < parts.size() && pieces[size_t(parts[j].piece)].run == run)
            ++j;
        double width = 0;
        line.frame.items.emplace_back(textItem(text, pieces, parts, run, i, j, width));
        widths.push_back(width);
        levels.push_back(text.runs[size_t(run)].level);
        i = j;
    }
    const std::vector<size_t> order = rightToLeft ? visualOrder(levels) : std::vector<size_t>{};
    const auto itemAt = [&](size_t k) -> TextItem& {
        return std::get<TextItem>(line.frame.items[first + (rightToLeft ? order[k] : k)]);
    };
    double x = 0;
    for (size_t k = 0; k < widths.size(); ++k) {
        itemAt(k).origin = {x, ascent};
        x += widths[rightToLeft ? order[k] : k];
    }
    if (broken.hyphen)
        x = appendHyphen(text, broken.contentEnd, widths.empty() ? nullptr : &itemAt(widths.size() - 1), x);
    if (rightToLeft)
        line.frame.items.emplace_back(TextSpanEnd{});
    line.frame.width = x;
    line.wrapped = broken.wrapped;
    if (align != TextAlign::Left) {
        const double offset = align == TextAlign::Right ? maxWidth - x : (maxWidth - x) / 2;
        Frame aligned{maxWidth, line.frame.height, {}};
        aligned.place(std::move(line.frame), {std::max(0.0, offset), 0});
        line.frame = std::move(aligned);
    }
    return line;
}

ParagraphLine emptyLine(const Text& text, int position, double maxWidth, TextAlign align) {
    const Run& run = text.runs[size_t(text.runAt(position))];
    const TextStyle& style = run.source->style;
    ParagraphLine line;
    line.frame.height = style.face->ascent(style.size) + style.face->descent(style.size);
    line.frame.width = align == TextAlign::Left ? 0 : maxWidth;
    line.spacingAfter = std::max(0.0, (style.lineHeight - 1) * style.size);
    return line;
}

} // namespace ventrale::layout::inline_text
