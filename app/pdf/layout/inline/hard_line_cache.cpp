#include "app/pdf/layout/inline/hard_line_cache.h"

#include "app/pdf/layout/text_hash.h"

#include <mutex>
#include <unordered_map>

namespace ventrale::layout::inline_text {

namespace {

// What of a run the lines show, for the part of it inside the hard line. A set of fallback faces
// is named by its id as well: its address may be that of one made after another was freed.
struct RunKey {
    TextStyle style;
    uint64_t fallbackId = 0;
    FaceHandle face;
    ShapingContext context;
    uint8_t level = 0;
    int start = 0; // in the hard line
    int end = 0;

    bool shows(const TextStyle& otherStyle, uint64_t otherFallbackId, const FaceHandle& otherFace,
               const ShapingContext& otherContext, uint8_t otherLevel, int otherStart, int otherEnd) const {
        return style == otherStyle && fallbackId == otherFallbackId && face == otherFace &&
               context.script == otherContext.script && context.language == otherContext.language &&
               context.rightToLeft == otherContext.rightToLeft && level == otherLevel &&
               start == otherStart && end == otherEnd;
    }
};

uint64_t fallbackIdOf(const TextStyle& style) {
    return style.fallback ? style.fallback->id() : 0;
}

struct HardLineKey {
    QString text;
    std::vector<RunKey> runs;
    double maxWidth = 0;
    TextAlign align = TextAlign::Left;
};

// A hard line of a prepared text, not yet copied into a key.
struct HardLineQuery {
    const Text& text;
    int start;
    int end;
    double maxWidth;
    TextAlign align;

    QStringView lineText() const { return QStringView(text.text).mid(start, end - start); }

    // The runs the hard line holds: that at its start (the one an empty line takes its height
    // from), and each after it that starts inside.
    std::pair<int, int> runs() const {
        const int first = text.runAt(start);
        int last = first + 1;
        while (last < int(text.runs.size()) && text.runs[size_t(last)].start < end)
            ++last;
        return {first, last};
    }

    bool matches(const RunKey& key, const Run& run) const {
        const TextStyle& style = run.source->style;
        return key.shows(style, fallbackIdOf(style), run.face, run.context, run.level,
                         std::max(run.start, start) - start, std::min(run.end, end) - start);
    }
};

std::size_t hashOf(QStringView text, std::size_t runs, double maxWidth, TextAlign align) {
    return qHashMulti(textHash(text, qHash(maxWidth)), runs, int(align));
}

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const HardLineQuery& query) const {
        const auto [first, last] = query.runs();
        return hashOf(query.lineText(), size_t(last - first), query.maxWidth, query.align);
    }
    std::size_t operator()(const HardLineKey& key) const {
        return hashOf(key.text, key.runs.size(), key.maxWidth, key.align);
    }
};

struct KeyEqual {
    using is_transparent = void;
    bool operator()(const HardLineKey& key, const HardLineQuery& query) const {
        const auto [first, last] = query.runs();
        if (key.maxWidth != query.maxWidth || key.align != query.align ||
            key.runs.size() != size_t(last - first) || key.text != query.lineText())
            return false;
        for (int r = first; r < last; ++r) {
            if (!query.matches(key.runs[size_t(r - first)], query.text.runs[size_t(r)]))
                return false;
        }
        return true;
    }
    bool operator()(const HardLineQuery& query, const HardLineKey& key) const { return (*this)(key, query); }
    bool operator()(const HardLineKey& a, const HardLineKey& b) const {
        if (a.maxWidth != b.maxWidth || a.align != b.align || a.text != b.text ||
            a.runs.size() != b.runs.size())
            return false;
        for (size_t r = 0; r < a.runs.size(); ++r) {
            const RunKey& y = b.runs[r];
            if (!a.runs[r].shows(y.style, y.fallbackId, y.face, y.context, y.level, y.start, y.end))
                return false;
        }
        return true;
    }
};

HardLineKey keyOf(const HardLineQuery& query) {
    HardLineKey key{query.lineText().toString(), {}, query.maxWidth, query.align};
    const auto [first, last] = query.runs();
    key.runs.reserve(size_t(last - first));
    for (int r = first; r < last; ++r) {
        const Run& run = query.text.runs[size_t(r)];
        const TextStyle& style = run.source->style;
        key.runs.push_back({style, fallbackIdOf(style), run.face, run.context, run.level,
                            std::max(run.start, query.start) - query.start,
                            std::min(run.end, query.end) - query.start});
    }
    return key;
}

} // namespace

struct HardLineCache::State {
    // Several documents' worth of hard lines.
    static constexpr std::size_t maxEntries = 4096;
    mutable std::mutex mutex;
    std::unordered_map<HardLineKey, ParagraphLines, KeyHash, KeyEqual> entries;
};

HardLineCache::HardLineCache()
    : d(std::make_unique<State>()) {}

HardLineCache::~HardLineCache() = default;

HardLineCache& HardLineCache::shared() {
    static HardLineCache cache;
    return cache;
}

std::optional<ParagraphLines> HardLineCache::find(const Text& text, int start, int end, double maxWidth,
                                                  TextAlign align) const {
    const HardLineQuery query{text, start, end, maxWidth, align};
    std::lock_guard lock(d->mutex);
    const auto it = d->entries.find(query);
    if (it == d->entries.end())
        return std::nullopt;
    return it->second;
}

void HardLineCache::insert(const Text& text, int start, int end, double maxWidth, TextAlign align,
                           const ParagraphLines& lines) {
    HardLineKey key = keyOf({text, start, end, maxWidth, align});
    std::lock_guard lock(d->mutex);
    if (d->entries.size() >= State::maxEntries)
        d->entries.clear();
    d->entries.try_emplace(std::move(key), lines);
}

} // namespace ventrale::layout::inline_text
