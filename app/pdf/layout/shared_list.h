#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace ventrale::layout {

// A list that no one changes once it is made, shared by its copies: copying it copies a pointer.
// What a cache keeps and every build reads (the lines of a paragraph, the glyphs of a text item)
// is handed out so.
template <typename T> class SharedList {
public:
    SharedList() = default;
    SharedList(std::vector<T> values)
        : m_values(values.empty() ? nullptr : std::make_shared<const std::vector<T>>(std::move(values))) {}

    const T* begin() const { return m_values ? m_values->data() : nullptr; }
    const T* end() const { return m_values ? m_values->data() + m_values->size() : nullptr; }
    std::size_t size() const { return m_values ? m_values->size() : 0; }
    bool empty() const { return !m_values; }
    const T& operator[](std::size_t i) const { return (*m_values)[i]; }
    const T& front() const { return m_values->front(); }
    const T& back() const { return m_values->back(); }

private:
    std::shared_ptr<const std::vector<T>> m_values;
};

} // namespace ventrale::layout
