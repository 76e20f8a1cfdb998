#include "app/pdf/layout/paragraph_layout.h"

#include "app/pdf/layout/inline/finalize.h"
#include "app/pdf/layout/inline/hard_line_cache.h"
#include "app/pdf/layout/inline/linebreak.h"
#include "app/pdf/layout/inline/prepare.h"
#include "app/pdf/layout/text_hash.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace ventrale::layout {

namespace {

using inline_text::epsilon;

// The lines of the text between two line breaks.
std::vector<ParagraphLine> breakHardLine(const inline_text::Text& text, int start, int end, double maxWidth,
                                         TextAlign align) {
    const inline_text::BrokenHardLine broken = inline_text::breakHardLine(text, start, end, maxWidth);
    std::vector<ParagraphLine> lines;
    lines.reserve(broken.lines.size());
    for (const inline_text::BrokenLine& line : broken.lines)
        lines.push_back(inline_text::finishLine(text, broken.pieces, line, maxWidth, align));
    // A line of nothing but spaces still takes its place.
    if (broken.lines.empty())
        lines.push_back(inline_text::emptyLine(text, start, maxWidth, align));
    return lines;
}

// Prepares the text, then shapes, breaks and finishes it one hard line at a time, each hard line
// laid out lately coming from the cache.
std::vector<ParagraphLine> breakLines(const ParagraphBlock& paragraph, double maxWidth) {
    if (paragraph.runs.empty())
        return {};
    const inline_text::Text text = inline_text::prepareText(paragraph);
    const TextAlign align = paragraph.align != TextAlign::Start ? paragraph.align
                            : text.rightToLeft                  ? TextAlign::Right
                                                                : TextAlign::Left;
    maxWidth = std::max(0.0, maxWidth);
    inline_text::HardLineCache& cache = inline_text::HardLineCache::shared();
    std::vector<ParagraphLine> lines;
    for (const auto& [start, end] : text.lines) {
        if (const auto laidOut = cache.find(text, start, end, maxWidth, align)) {
            lines.insert(lines.end(), laidOut->begin(), laidOut->end());
            continue;
        }
        const ParagraphLines laidOut = breakHardLine(text, start, end, maxWidth, align);
        lines.insert(lines.end(), laidOut.begin(), laidOut.end());
        cache.insert(text, start, end, maxWidth, align, laidOut);
    }
    return lines;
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

// A paragraph at a width, and the sets of fallback faces its runs name: a set's address may be
// that of one made after another was freed, its id never is.
struct ParagraphKey {
    ParagraphBlock paragraph;
    std::vector<uint64_t> fallbackIds;
    double maxWidth = 0;
};

// What a layout looks for: a paragraph at a width, not yet copied into a key.
struct ParagraphQuery {
    const ParagraphBlock& paragraph;
    double maxWidth;
};

uint64_t fallbackId(const TextRun& run) {
    return run.style.fallback ? run.style.fallback->id() : 0;
}

struct ParagraphKeyHash {
    using is_transparent = void;
    std::size_t operator()(const ParagraphQuery& query) const {
        std::size_t seed = qHash(query.maxWidth);
        for (const TextRun& run : query.paragraph.runs)
            seed = qHashMulti(textHash(run.text, seed), run.style.size, run.style.face.get());
        return seed;
    }
    std::size_t operator()(const ParagraphKey& key) const {
        return (*this)(ParagraphQuery{key.paragraph, key.maxWidth});
    }
};

struct ParagraphKeyEqual {
    using is_transparent = void;
    bool operator()(const ParagraphKey& key, const ParagraphQuery& query) const {
        if (key.maxWidth != query.maxWidth || !(key.paragraph == query.paragraph))
            return false;
        for (size_t i = 0; i < key.fallbackIds.size(); ++i) {
            if (key.fallbackIds[i] != fallbackId(query.paragraph.runs[i]))
                return false;
        }
        return true;
    }
    bool operator()(const ParagraphQuery& query, const ParagraphKey& key) const {
        return (*this)(key, query);
    }
    bool operator()(const ParagraphKey& a, const ParagraphKey& b) const {
        return a.maxWidth == b.maxWidth && a.fallbackIds == b.fallbackIds && a.paragraph == b.paragraph;
    }
};

// The lines of the paragraphs laid out lately, process-wide and locked: an edit changes one
// field, and every other paragraph of the document comes out as before. The faces the lines
// show are kept alive by the lines themselves.
class ParagraphCache {
public:
    std::optional<ParagraphLines> find(const ParagraphQuery& query) const {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(query);
        if (it == m_entries.end())
            return std::nullopt;
        return it->second;
    }

    void insert(const ParagraphQuery& query, const ParagraphLines& lines) {
        ParagraphKey key{query.paragraph, {}, query.maxWidth};
        key.fallbackIds.reserve(query.paragraph.runs.size());
        for (const TextRun& run : query.paragraph.runs)
            key.fallbackIds.push_back(fallbackId(run));
        std::lock_guard lock(m_mutex);
        if (m_entries.size() >= maxEntries)
            m_entries.clear();
        m_entries.try_emplace(std::move(key), lines);
    }

private:
    // Several documents' worth of paragraphs.
    static constexpr std::size_t maxEntries = 2048;
    mutable std::mutex m_mutex;
    std::unordered_map<ParagraphKey, ParagraphLines, ParagraphKeyHash, ParagraphKeyEqual> m_entries;
};

} // namespace

ParagraphLines layoutParagraph(const ParagraphBlock& paragraph, double maxWidth) {
    static ParagraphCache cache;
    const ParagraphQuery query{paragraph, maxWidth};
    if (auto lines = cache.find(query))
        return std::move(*lines);
    const ParagraphLines lines =
        paragraph.shrinkToFit ? shrinkLines(paragraph, maxWidth) : breakLines(paragraph, maxWidth);
    cache.insert(query, lines);
    return lines;
}

} // namespace ventrale::layout
