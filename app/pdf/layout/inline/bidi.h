#pragma once

#include <QStringView>

#include <cstdint>
#include <vector>

namespace ventrale::layout::inline_text {

// The embedding level of every UTF-16 unit of a paragraph (text without line breaks) by the Unicode
// bidirectional algorithm in a left-to-right paragraph, as every paragraph of a document laid out
// left to right is: even levels read left to right, odd ones right to left. Empty when nothing in
// the text reads right to left, which is every level 0.
std::vector<uint8_t> bidiLevels(QStringView text);

// The visual order of a line's stretches at the given levels (rule L2: from the highest level
// down to the lowest odd one, every sequence at that level or higher is reversed).
std::vector<size_t> visualOrder(const std::vector<uint8_t>& levels);

} // namespace ventrale::layout::inline_text
