#pragma once

#include "app/pdf/layout/inline/inline_text.h"

#include <QStringView>

#include <utility>
#include <vector>

namespace ventrale::layout::inline_text {

// Joins the paragraph's runs into one text. Throws std::invalid_argument when a run has no face.
Text prepareText(const ParagraphBlock& paragraph);

// The text between line breaks, as [start, end) ranges; "\r\n" is one line break.
std::vector<std::pair<int, int>> hardLines(QStringView text);

} // namespace ventrale::layout::inline_text
