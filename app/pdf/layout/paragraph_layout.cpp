#include "app/pdf/layout/paragraph_layout.h"

#include "app/pdf/layout/line_breaks.h"

#include <algorithm>

namespace ventrale::layout {

namespace {

constexpr double epsilon = 1e-6;

bool isLineSeparator(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

struct Run {
    const TextRun* source;
    std::shared_ptr<const FontFace> face;
    int start; // in the paragraph's text
    int end;
};

// A stretch of text of one run inside one segment (the text between two break opportunities).
struct Piece {
    int run;
    int start;
    int end;
    std::shared_ptr<const ShapedText> shaped;
    std::vector<double> widths; // per glyph, letter spacing included
};

struct Part {
    int piece;
    int begin; // glyph range inside the piece
    int end;
};

class LineBreaker {
public:
    LineBreaker(const QString& text, const std::vector<Run>& runs, double maxWidth, TextAlign align)
        : text_(text)
        , runs_(runs)
        , maxWidth_(maxWidth)
        , align_(align) {}

    void hardLine(int start, int end) {
        pieces_.clear();
        linesOfThisHardLine_ = 0;
        if (start == end) {
            emptyLine(start);
            return;
        }
        int segmentStart = 0;
        for (int position : *lineBreakOpportunities(QStringView(text_).mid(start, end - start))) {
            if (position > segmentStart)
                segment(start + segmentStart, start + position);
            segmentStart = position;
        }
        flush();
        // A line of nothing but spaces still takes its place.
        if (linesOfThisHardLine_ == 0)
            emptyLine(start);
    }

    std::vector<ParagraphLine> takeLines() { return std::move(lines_); }

private:
    int runAt(int position) const {
        for (size_t i = 0; i < runs_.size(); ++i) {
            if (position < runs_[i].end)
                return int(i);
        }
        return int(runs_.size()) - 1;
    }

    void segment(int start, int end) {
        int contentEnd = end;
        while (contentEnd > start && text_.at(contentEnd - 1).isSpace())
            --contentEnd;

        const size_t first = pieces_.size();
        for (int position = start; position < end;) {
            const int run = runAt(position);
            // The spaces after a word are shaped on their own: some faces kern a hyphen or a
            // letter against a following space, which would swallow the gap between words.
            const int pieceEnd =
                std::min({end, runs_[size_t(run)].end, position < contentEnd ? contentEnd : end});
            const TextStyle& style = runs_[size_t(run)].source->style;
            const FontFace& face = *runs_[size_t(run)].face;
            Piece piece{run,
                        position,
                        pieceEnd,
                        face.shape(QStringView(text_).mid(position, pieceEnd - position)),
                        {}};
            const double scale = style.size / face.unitsPerEm();
            piece.widths.reserve(piece.shaped->glyphs.size());
            for (const ShapedGlyph& glyph : piece.shaped->glyphs)
                piece.widths.push_back(glyph.advance * scale + style.letterSpacing);
            pieces_.push_back(std::move(piece));
            position = pieceEnd;
        }

        double contentWidth = 0;
        double fullWidth = 0;
        for (size_t p = first; p < pieces_.size(); ++p) {
            const Piece& piece = pieces_[p];
            for (size_t g = 0; g < piece.widths.size(); ++g) {
                fullWidth += piece.widths[g];
                if (piece.start + int(piece.shaped->glyphs[g].cluster) < contentEnd)
                    contentWidth += piece.widths[g];
            }
        }

        if (!parts_.empty() && width_ + contentWidth > maxWidth_ + epsilon)
            flush();
        if (parts_.empty() && contentWidth > maxWidth_ + epsilon) {
            breakInsideWord(first, contentEnd);
        } else {
            for (size_t p = first; p < pieces_.size(); ++p)
                append({int(p), 0, int(pieces_[p].widths.size())});
            width_ += fullWidth;
        }
        contentEnd_ = contentEnd;
    }

    // Places the segment cluster by cluster, starting a new line whenever the next one does not fit.
    void breakInsideWord(size_t firstPiece, int contentEnd) {
        for (size_t p = firstPiece; p < pieces_.size(); ++p) {
            const Piece& piece = pieces_[p];
            const auto& glyphs = piece.shaped->glyphs;
            int g = 0;
            while (g < int(glyphs.size())) {
                int next = g + 1;
                while (next < int(glyphs.size()) && glyphs[size_t(next)].cluster == glyphs[size_t(g)].cluster)
                    ++next;
                double clusterWidth = 0;
                for (int i = g; i < next; ++i)
                    clusterWidth += piece.widths[size_t(i)];
                const bool trailing = piece.start + int(glyphs[size_t(g)].cluster) >= contentEnd;
                if (!trailing && !parts_.empty() && width_ + clusterWidth > maxWidth_ + epsilon) {
                    contentEnd_ = contentEnd;
                    flush();
                }
                append({int(p), g, next});
                width_ += clusterWidth;
                g = next;
            }
        }
    }

    void append(Part part) {
        if (part.begin == part.end)
            return;
        if (!parts_.empty() && parts_.back().piece == part.piece && parts_.back().end == part.begin)
            parts_.back().end = part.end;
        else
            parts_.push_back(part);
    }

    void emptyLine(int position) {
        const Run& run = runs_[size_t(runAt(position))];
        const TextStyle& style = run.source->style;
        ParagraphLine line;
        line.frame.height = run.face->ascent(style.size) + run.face->descent(style.size);
        line.frame.width = align_ == TextAlign::Left ? 0 : maxWidth_;
        line.spacingAfter = std::max(0.0, (style.lineHeight - 1) * style.size);
        lines_.push_back(std::move(line));
    }

    void flush() {
        // Spaces that end the line are not drawn.
        while (!parts_.empty()) {
            Part& last = parts_.back();
            const Piece& piece = pieces_[size_t(last.piece)];
            while (last.end > last.begin &&
                   piece.start + int(piece.shaped->glyphs[size_t(last.end - 1)].cluster) >= contentEnd_)
                --last.end;
            if (last.end > last.begin)
                break;
            parts_.pop_back();
        }
        if (parts_.empty()) {
            width_ = 0;
            return;
        }

        double ascent = 0;
        double descent = 0;
        double spacing = 0;
        for (const Part& part : parts_) {
            const Run& run = runs_[size_t(pieces_[size_t(part.piece)].run)];
            const TextStyle& style = run.source->style;
            ascent = std::max(ascent, run.face->ascent(style.size));
            descent = std::max(descent, run.face->descent(style.size));
            spacing = std::max(spacing, (style.lineHeight - 1) * style.size);
        }

        ParagraphLine line;
        line.spacingAfter = spacing;
        line.frame.height = ascent + descent;
        double x = 0;
        for (size_t i = 0; i < parts_.size();) {
            // Consecutive parts of one run become one text item.
            const int run = pieces_[size_t(parts_[i].piece)].run;
            size_t j = i;
            while (j < parts_.size() && pieces_[size_t(parts_[j].piece)].run == run)
                ++j;
            x = textItem(line.frame, run, i, j, x, ascent);
            i = j;
        }
        line.frame.width = x;
        if (align_ != TextAlign::Left) {
            const double offset = align_ == TextAlign::Right ? maxWidth_ - x : (maxWidth_ - x) / 2;
            Frame aligned{maxWidth_, line.frame.height, {}};
            aligned.place(std::move(line.frame), {std::max(0.0, offset), 0});
            line.frame = std::move(aligned);
        }
        lines_.push_back(std::move(line));
        ++linesOfThisHardLine_;
        parts_.clear();
        width_ = 0;
    }

    double textItem(Frame& frame, int run, size_t firstPart, size_t endPart, double x, double baseline) {
        const Run& source = runs_[size_t(run)];
        const TextStyle& style = source.source->style;
        const Piece& firstPiece = pieces_[size_t(parts_[firstPart].piece)];
        const int itemStart =
            firstPiece.start + int(firstPiece.shaped->glyphs[size_t(parts_[firstPart].begin)].cluster);

        TextItem item;
        item.face = source.face;
        item.size = style.size;
        item.color = style.color;
        item.letterSpacing = style.letterSpacing;
        item.origin = {x, baseline};
        double pen = 0;
        int textEnd = itemStart;
        for (size_t p = firstPart; p < endPart; ++p) {
            const Part& part = parts_[p];
            const Piece& piece = pieces_[size_t(part.piece)];
            const auto& glyphs = piece.shaped->glyphs;
            for (int g = part.begin; g < part.end; ++g) {
                const int cluster = piece.start + int(glyphs[size_t(g)].cluster);
                const bool firstOfCluster =
                    g == 0 || glyphs[size_t(g - 1)].cluster != glyphs[size_t(g)].cluster;
                int clusterEnd = piece.end;
                for (size_t n = size_t(g) + 1; n < glyphs.size(); ++n) {
                    if (glyphs[n].cluster != glyphs[size_t(g)].cluster) {
                        clusterEnd = piece.start + int(glyphs[n].cluster);
                        break;
                    }
                }
                item.glyphs.push_back({glyphs[size_t(g)].id, pen, cluster - itemStart,
                                       firstOfCluster ? clusterEnd - cluster : 0});
                textEnd = std::max(textEnd, clusterEnd);
                pen += piece.widths[size_t(g)];
            }
        }
        item.text = text_.mid(itemStart, textEnd - itemStart);
        frame.items.emplace_back(std::move(item));
        return x + pen;
    }

    const QString& text_;
    const std::vector<Run>& runs_;
    double maxWidth_;
    TextAlign align_;
    std::vector<Piece> pieces_;
    std::vector<Part> parts_;
    double width_ = 0;
    int contentEnd_ = 0;
    int linesOfThisHardLine_ = 0;
    std::vector<ParagraphLine> lines_;
};

} // namespace

std::vector<ParagraphLine> layoutParagraph(const ParagraphBlock& paragraph, double maxWidth) {
    if (paragraph.runs.empty())
        return {};
    QString text;
    std::vector<Run> runs;
    for (const TextRun& run : paragraph.runs) {
        const int start = int(text.size());
        text += run.text;
        runs.push_back({&run, FontFace::forBytes(run.style.face), start, int(text.size())});
    }

    LineBreaker breaker(text, runs, std::max(0.0, maxWidth), paragraph.align);
    int lineStart = 0;
    for (int i = 0; i <= int(text.size()); ++i) {
        if (i < int(text.size()) && !isLineSeparator(text.at(i)))
            continue;
        breaker.hardLine(lineStart, i);
        // "\r\n" is one line break.
        if (i + 1 < int(text.size()) && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    return breaker.takeLines();
}

} // namespace ventrale::layout
