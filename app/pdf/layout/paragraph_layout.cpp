#include "app/pdf/layout/paragraph_layout.h"

#include "app/pdf/layout/line_breaks.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ventrale::layout {

namespace {

constexpr double epsilon = 1e-6;

constexpr char16_t softHyphen = 0x00AD;

bool isLineSeparator(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// A cluster of nothing but break marks gets no glyph and no room.
bool isInvisible(QStringView text) {
    return std::all_of(text.begin(), text.end(), isBreakMark);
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
        segments_.clear();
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
        flush(false, false);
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
            for (size_t g = 0; g < piece.shaped->glyphs.size(); ++g) {
                const ShapedGlyph& glyph = piece.shaped->glyphs[g];
                piece.widths.push_back(
                    isInvisible(clusterText(piece, g)) ? 0.0 : glyph.advance * scale + style.letterSpacing);
            }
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

        while (!parts_.empty() && width_ + contentWidth > maxWidth_ + epsilon)
            wrap();
        if (parts_.empty() && contentWidth > maxWidth_ + epsilon) {
            breakInsideWord(first, contentEnd);
        } else {
            segments_.push_back({parts_.size(), width_, contentEnd_});
            for (size_t p = first; p < pieces_.size(); ++p)
                append({int(p), 0, int(pieces_[p].widths.size())});
            width_ += fullWidth;
        }
        contentEnd_ = contentEnd;
    }

    // The text of the glyph's cluster.
    QStringView clusterText(const Piece& piece, size_t g) const {
        const auto& glyphs = piece.shaped->glyphs;
        const int start = piece.start + int(glyphs[g].cluster);
        int end = piece.end;
        for (size_t n = g + 1; n < glyphs.size(); ++n) {
            if (glyphs[n].cluster != glyphs[g].cluster) {
                end = piece.start + int(glyphs[n].cluster);
                break;
            }
        }
        return QStringView(text_).mid(start, end - start);
    }

    bool endsAtSoftHyphen(int contentEnd) const {
        return contentEnd > 0 && text_.at(contentEnd - 1) == QChar(softHyphen);
    }

    // The hyphen drawn where a line wraps at a soft hyphen, in the face of the hyphen's run.
    struct Hyphen {
        int run = 0;
        uint16_t glyph = 0;
        double width = 0;
    };
    Hyphen hyphenAt(int contentEnd) const {
        const int run = runAt(contentEnd - 1);
        const TextStyle& style = runs_[size_t(run)].source->style;
        const FontFace& face = *runs_[size_t(run)].face;
        const auto shaped = face.shape(u"-");
        if (shaped->glyphs.empty())
            return {run, 0, 0};
        const ShapedGlyph& glyph = shaped->glyphs.front();
        return {run, glyph.id, glyph.advance * style.size / face.unitsPerEm() + style.letterSpacing};
    }

    // Ends the line where the text wraps. A line that would end at a soft hyphen whose hyphen
    // does not fit gives its last segment to the next line.
    void wrap() {
        std::vector<Part> carried;
        double carriedWidth = 0;
        const int carriedEnd = contentEnd_;
        if (!segments_.empty() && segments_.back().firstPart > 0 && endsAtSoftHyphen(contentEnd_) &&
            width_ + hyphenAt(contentEnd_).width > maxWidth_ + epsilon) {
            const Segment last = segments_.back();
            carried.assign(parts_.begin() + qsizetype(last.firstPart), parts_.end());
            parts_.resize(last.firstPart);
            carriedWidth = width_ - last.widthBefore;
            width_ = last.widthBefore;
            contentEnd_ = last.contentEndBefore;
        }
        flush(true, endsAtSoftHyphen(contentEnd_));
        if (!carried.empty()) {
            segments_.push_back({0, 0, 0});
            parts_ = std::move(carried);
            width_ = carriedWidth;
            contentEnd_ = carriedEnd;
        }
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
                    flush(true, false);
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

    // wrapped: the line ends where the text wraps, not at a line break; hyphen: it wraps at a soft
    // hyphen, so a hyphen is drawn at its end.
    void flush(bool wrapped, bool hyphen) {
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
        segments_.clear();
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
        if (hyphen)
            x = appendHyphen(line.frame, x);
        line.frame.width = x;
        line.wrapped = wrapped;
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
                if (isInvisible(clusterText(piece, size_t(g))))
                    continue;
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

    // The hyphen joins the line's last text item, which holds the soft hyphen's run.
    double appendHyphen(Frame& frame, double x) {
        const Hyphen hyphen = hyphenAt(contentEnd_);
        auto* item = frame.items.empty() ? nullptr : std::get_if<TextItem>(&frame.items.back());
        if (!item || item->face != runs_[size_t(hyphen.run)].face)
            return x;
        item->glyphs.push_back({hyphen.glyph, x - item->origin.x(), int(item->text.size()), 1});
        item->text += u'-';
        return x + hyphen.width;
    }

    // A segment of the line being filled: where its parts start, and the line's width and content
    // end before it.
    struct Segment {
        size_t firstPart;
        double widthBefore;
        int contentEndBefore;
    };

    const QString& text_;
    const std::vector<Run>& runs_;
    double maxWidth_;
    TextAlign align_;
    std::vector<Piece> pieces_;
    std::vector<Part> parts_;
    std::vector<Segment> segments_;
    double width_ = 0;
    int contentEnd_ = 0;
    int linesOfThisHardLine_ = 0;
    std::vector<ParagraphLine> lines_;
};

std::vector<ParagraphLine> breakLines(const ParagraphBlock& paragraph, double maxWidth) {
    if (paragraph.runs.empty())
        return {};
    QString text;
    std::vector<Run> runs;
    for (const TextRun& run : paragraph.runs) {
        const int start = int(text.size());
        text += run.text;
        if (!run.style.face)
            throw std::invalid_argument("a text style has no face");
        runs.push_back({&run, run.style.face, start, int(text.size())});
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

double baseline(const Frame& line) {
    for (const FrameItem& item : line.items) {
        if (const auto* text = std::get_if<TextItem>(&item))
            return text->origin.y();
    }
    return 0;
}

// Every run scaled by the one factor that makes the widest line as wide as maxWidth; each line
// keeps the height, baseline and spacing it has at the runs' own sizes.
std::vector<ParagraphLine> shrinkLines(const ParagraphBlock& paragraph, double maxWidth) {
    ParagraphBlock natural = paragraph;
    natural.align = TextAlign::Left;
    const std::vector<ParagraphLine> naturalLines =
        breakLines(natural, std::numeric_limits<double>::infinity());
    double widest = 0;
    for (const ParagraphLine& line : naturalLines)
        widest = std::max(widest, line.frame.width);
    if (widest <= maxWidth + epsilon || maxWidth <= 0)
        return breakLines(paragraph, maxWidth);

    const double scale = maxWidth / widest;
    ParagraphBlock shrunk = paragraph;
    for (TextRun& run : shrunk.runs) {
        run.style.size *= scale;
        run.style.letterSpacing *= scale;
    }
    std::vector<ParagraphLine> lines = breakLines(shrunk, maxWidth);
    for (size_t i = 0; i < lines.size() && i < naturalLines.size(); ++i) {
        const double drop = baseline(naturalLines[i].frame) - baseline(lines[i].frame);
        for (FrameItem& item : lines[i].frame.items) {
            if (auto* text = std::get_if<TextItem>(&item))
                text->origin.ry() += drop;
        }
        lines[i].frame.height = naturalLines[i].frame.height;
        lines[i].spacingAfter = naturalLines[i].spacingAfter;
    }
    return lines;
}

} // namespace

std::vector<ParagraphLine> layoutParagraph(const ParagraphBlock& paragraph, double maxWidth) {
    return paragraph.shrinkToFit ? shrinkLines(paragraph, maxWidth) : breakLines(paragraph, maxWidth);
}

} // namespace ventrale::layout
