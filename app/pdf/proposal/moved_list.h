#pragma once

#include <utility>
#include <vector>

namespace ventrale {

// The values in a list, moved into it where they are temporaries: a braced list copies each of
// its values, and a block all the blocks it holds.
template <typename T, typename... Values> std::vector<T> movedList(Values&&... values) {
    std::vector<T> list;
    list.reserve(sizeof...(values));
    (list.emplace_back(std::forward<Values>(values)), ...);
    return list;
}

} // namespace ventrale
