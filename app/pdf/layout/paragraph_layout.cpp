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
        : m_text(text)
        , m_runs(runs)
        , m_maxWidth(maxWidth)
        , m_align(align) {}

    void hardLine(int start, int end) {
        m_pieces.clear();
        m_segments.clear();
        m_linesOfThisHardLine = 0;
        if (start == end) {
            emptyLine(start);
            return;
        }
        int segmentStart = 0;
        for (int position : *lineBreakOpportunities(QStringView(m_text).mid(start, end - start))) {
            if (position > segmentStart)
                segment(start + segmentStart, start + position);
            segmentStart = position;
        }
        flush(false, false);
        // A line of nothing but spaces still takes its place.
        if (m_linesOfThisHardLine == 0)
            emptyLine(start);
    }

    std::vector<ParagraphLine> takeLines() { return std::move(m_lines); }

private:
    int runAt(int position) const {
        for (size_t i = 0; i < m_runs.size(); ++i) {
            if (position < m_runs[i].end)
                return int(i);
        }
        return int(m_runs.size()) - 1;
    }

    void segment(int start, int end) {
        int contentEnd = end;
        while (contentEnd > start && m_text.at(contentEnd - 1).isSpace())
            --contentEnd;

        const size_t first = m_pieces.size();
        for (int position = start; position < end;) {
            const int run = runAt(position);
            // The spaces after a word are shaped on their own: some faces kern a hyphen or a
            // letter against a following space, which would swallow the gap between words.
            const int pieceEnd =
                std::min({end, m_runs[size_t(run)].end, position < contentEnd ? contentEnd : end});
            const TextStyle& style = m_runs[size_t(run)].source->style;
            const FontFace& face = *m_runs[size_t(run)].face;
            Piece piece{run,
                        position,
                        pieceEnd,
                        face.shape(QStringView(m_text).mid(position, pieceEnd - position)),
                        {}};
            const double scale = style.size / face.unitsPerEm();
            piece.widths.reserve(piece.shaped->glyphs.size());
            for (size_t g = 0; g < piece.shaped->glyphs.size(); ++g) {
                const ShapedGlyph& glyph = piece.shaped->glyphs[g];
                piece.widths.push_back(
                    isInvisible(clusterText(piece, g)) ? 0.0 : glyph.advance * scale + style.letterSpacing);
            }
            m_pieces.push_back(std::move(piece));
            position = pieceEnd;
        }

        double contentWidth = 0;
        double fullWidth = 0;
        for (size_t p = first; p < m_pieces.size(); ++p) {
            const Piece& piece = m_pieces[p];
            for (size_t g = 0; g < piece.widths.size(); ++g) {
                fullWidth += piece.widths[g];
                if (piece.start + int(piece.shaped->glyphs[g].cluster) < contentEnd)
                    contentWidth += piece.widths[g];
            }
        }

        while (!m_parts.empty() && m_width + contentWidth > m_maxWidth + epsilon)
            wrap();
        if (m_parts.empty() && contentWidth > m_maxWidth + epsilon) {
            breakInsideWord(first, contentEnd);
        } else {
            m_segments.push_back({m_parts.size(), m_width, m_contentEnd});
            for (size_t p = first; p < m_pieces.size(); ++p)
                append({int(p), 0, int(m_pieces[p].widths.size())});
            m_width += fullWidth;
        }
        m_contentEnd = contentEnd;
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
        return QStringView(m_text).mid(start, end - start);
    }

    bool endsAtSoftHyphen(int contentEnd) const {
        return contentEnd > 0 && m_text.at(contentEnd - 1) == QChar(softHyphen);
    }

    // The hyphen drawn where a line wraps at a soft hyphen, in the face of the hyphen's run.
    struct Hyphen {
        int run = 0;
        uint16_t glyph = 0;
        double width = 0;
    };
    Hyphen hyphenAt(int contentEnd) const {
        const int run = runAt(contentEnd - 1);
        const TextStyle& style = m_runs[size_t(run)].source->style;
        const FontFace& face = *m_runs[size_t(run)].face;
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
        const int carriedEnd = m_contentEnd;
        if (!m_segments.empty() && m_segments.back().firstPart > 0 && endsAtSoftHyphen(m_contentEnd) &&
            m_width + hyphenAt(m_contentEnd).width > m_maxWidth + epsilon) {
            const Segment last = m_segments.back();
            carried.assign(m_parts.begin() + qsizetype(last.firstPart), m_parts.end());
            m_parts.resize(last.firstPart);
            carriedWidth = m_width - last.widthBefore;
            m_width = last.widthBefore;
            m_contentEnd = last.contentEndBefore;
        }
        flush(true, endsAtSoftHyphen(m_contentEnd));
        if (!carried.empty()) {
            m_segments.push_back({0, 0, 0});
            m_parts = std::move(carried);
            m_width = carriedWidth;
            m_contentEnd = carriedEnd;
        }
    }

    // Places the segment cluster by cluster, starting a new line whenever the next one does not fit.
    void breakInsideWord(size_t firstPiece, int contentEnd) {
        for (size_t p = firstPiece; p < m_pieces.size(); ++p) {
            const Piece& piece = m_pieces[p];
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
                if (!trailing && !m_parts.empty() && m_width + clusterWidth > m_maxWidth + epsilon) {
                    m_contentEnd = contentEnd;
                    flush(true, false);
                }
                append({int(p), g, next});
                m_width += clusterWidth;
                g = next;
            }
        }
    }

    void append(Part part) {
        if (part.begin == part.end)
            return;
        if (!m_parts.empty() && m_parts.back().piece == part.piece && m_parts.back().end == part.begin)
            m_parts.back().end = part.end;
        else
            m_parts.push_back(part);
    }

    void emptyLine(int position) {
        const Run& run = m_runs[size_t(runAt(position))];
        const TextStyle& style = run.source->style;
        ParagraphLine line;
        line.frame.height = run.face->ascent(style.size) + run.face->descent(style.size);
        line.frame.width = m_align == TextAlign::Left ? 0 : m_maxWidth;
        line.spacingAfter = std::max(0.0, (style.lineHeight - 1) * style.size);
        m_lines.push_back(std::move(line));
    }

    // wrapped: the line ends where the text wraps, not at a line break; hyphen: it wraps at a soft
    // hyphen, so a hyphen is drawn at its end.
    void flush(bool wrapped, bool hyphen) {
        // Spaces that end the line are not drawn.
        while (!m_parts.empty()) {
            Part& last = m_parts.back();
            const Piece& piece = m_pieces[size_t(last.piece)];
            while (last.end > last.begin &&
                   piece.start + int(piece.shaped->glyphs[size_t(last.end - 1)].cluster) >= m_contentEnd)
                --last.end;
            if (last.end > last.begin)
                break;
            m_parts.pop_back();
        }
        m_segments.clear();
        if (m_parts.empty()) {
            m_width = 0;
            return;
        }

        double ascent = 0;
        double descent = 0;
        double spacing = 0;
        for (const Part& part : m_parts) {
            const Run& run = m_runs[size_t(m_pieces[size_t(part.piece)].run)];
            const TextStyle& style = run.source->style;
            ascent = std::max(ascent, run.face->ascent(style.size));
            descent = std::max(descent, run.face->descent(style.size));
            spacing = std::max(spacing, (style.lineHeight - 1) * style.size);
        }

        ParagraphLine line;
        line.spacingAfter = spacing;
        line.frame.height = ascent + descent;
        double x = 0;
        for (size_t i = 0; i < m_parts.size();) {
            // Consecutive parts of one run become one text item.
            const int run = m_pieces[size_t(m_parts[i].piece)].run;
            size_t j = i;
            while (j < m_parts.size() && m_pieces[size_t(m_parts[j].piece)].run == run)
                ++j;
            x = textItem(line.frame, run, i, j, x, ascent);
            i = j;
        }
        if (hyphen)
            x = appendHyphen(line.frame, x);
        line.frame.width = x;
        line.wrapped = wrapped;
        if (m_align != TextAlign::Left) {
            const double offset = m_align == TextAlign::Right ? m_maxWidth - x : (m_maxWidth - x) / 2;
            Frame aligned{m_maxWidth, line.frame.height, {}};
            aligned.place(std::move(line.frame), {std::max(0.0, offset), 0});
            line.frame = std::move(aligned);
        }
        m_lines.push_back(std::move(line));
        ++m_linesOfThisHardLine;
        m_parts.clear();
        m_width = 0;
    }

    double textItem(Frame& frame, int run, size_t firstPart, size_t endPart, double x, double baseline) {
        const Run& source = m_runs[size_t(run)];
        const TextStyle& style = source.source->style;
        const Piece& firstPiece = m_pieces[size_t(m_parts[firstPart].piece)];
        const int itemStart =
            firstPiece.start + int(firstPiece.shaped->glyphs[size_t(m_parts[firstPart].begin)].cluster);

        TextItem item;
        item.face = source.face;
        item.size = style.size;
        item.color = style.color;
        item.letterSpacing = style.letterSpacing;
        item.origin = {x, baseline};
        double pen = 0;
        int textEnd = itemStart;
        for (size_t p = firstPart; p < endPart; ++p) {
            const Part& part = m_parts[p];
            const Piece& piece = m_pieces[size_t(part.piece)];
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
        item.text = m_text.mid(itemStart, textEnd - itemStart);
        frame.items.emplace_back(std::move(item));
        return x + pen;
    }

    // The hyphen joins the line's last text item, which holds the soft hyphen's run.
    double appendHyphen(Frame& frame, double x) {
        const Hyphen hyphen = hyphenAt(m_contentEnd);
        auto* item = frame.items.empty() ? nullptr : std::get_if<TextItem>(&frame.items.back());
        if (!item || item->face != m_runs[size_t(hyphen.run)].face)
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

    const QString& m_text;
    const std::vector<Run>& m_runs;
    double m_maxWidth;
    TextAlign m_align;
    std::vector<Piece> m_pieces;
    std::vector<Part> m_parts;
    std::vector<Segment> m_segments;
    double m_width = 0;
    int m_contentEnd = 0;
    int m_linesOfThisHardLine = 0;
    std::vector<ParagraphLine> m_lines;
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
