#include "app/pdf/layout/line_breaks.h"

#include <QHash>
#include <QString>
#include <QTextBoundaryFinder>

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace ventrale::layout {

namespace {

constexpr std::size_t cacheLimit = 20'000;

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(QStringView text) const { return qHash(text); }
};

std::shared_ptr<const std::vector<int>> findNow(QStringView text) {
    auto positions = std::make_shared<std::vector<int>>();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.data(), int(text.size()));
    while (finder.toNextBoundary() != -1) {
        const int position = int(finder.position());
        if (position == text.size() || (finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity))
            positions->push_back(position);
    }
    if (positions->empty() || positions->back() != text.size())
        positions->push_back(int(text.size()));
    return positions;
}

} // namespace

bool isBreakMark(QChar c) {
    return c == QChar(0x00AD) || c == QChar(0x200B) || c == QChar(0x2060) || c == QChar(0xFEFF);
}

std::shared_ptr<const std::vector<int>> lineBreakOpportunities(QStringView text) {
    static std::shared_mutex mutex;
    static std::unordered_map<QString, std::shared_ptr<const std::vector<int>>, TextHash, std::equal_to<>>
        cache;
    {
        std::shared_lock lock(mutex);
        if (auto it = cache.find(text); it != cache.end())
            return it->second;
    }
    auto positions = findNow(text);
    std::unique_lock lock(mutex);
    if (cache.size() >= cacheLimit)
        cache.clear();
    return cache.try_emplace(text.toString(), positions).first->second;
}

} // namespace ventrale::layout
