#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstddef>

namespace ventrale::layout {

// A hash of a text for the caches of laid-out text: a long one is hashed by its length and its two
// ends, since typing changes a text at the cursor and hashing all of a long text on every build
// costs more than the rare texts alike at both ends, which equality tells apart, cost together.
inline std::size_t textHash(QStringView text, std::size_t seed) {
    constexpr qsizetype ends = 32;
    if (text.size() <= 2 * ends)
        return qHash(text, seed);
    return qHashMulti(seed, text.size(), text.first(ends), text.last(ends));
}

} // namespace ventrale::layout
