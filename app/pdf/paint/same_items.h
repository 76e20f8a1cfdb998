#pragma once

#include "app/pdf/layout/frame.h"

#include <span>
#include <vector>

namespace ventrale::paint {

// Whether two lists of items, of one build and of the next, paint the same: equal in every member,
// faces and images the same objects. Element keys are not compared; they differ from one build to
// the next, and what matters of them is which starts share a key, which keyPattern tells.
bool sameItems(std::span<const layout::FrameItem> a, std::span<const layout::FrameItem> b);
bool sameText(const layout::TextItem& a, const layout::TextItem& b);

// For each element start among the items, in order, the position of the first start with its key.
std::vector<int> keyPattern(std::span<const layout::FrameItem> items);

} // namespace ventrale::paint
