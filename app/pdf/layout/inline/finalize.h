#pragma once

#include "app/pdf/layout/inline/linebreak.h"
#include "app/pdf/layout/paragraph_layout.h"

namespace ventrale::layout::inline_text {

// The frame of a broken line: as tall as the tallest ascent plus the deepest descent of its runs,
// one text item per run, a hyphen at its end when it wraps at a soft hyphen, aligned in maxWidth.
ParagraphLine finishLine(const Text& text, const std::vector<Piece>& pieces, const BrokenLine& broken,
                         double maxWidth, TextAlign align);

// A line without text at position: it keeps the height and spacing of the run there.
ParagraphLine emptyLine(const Text& text, int position, double maxWidth, TextAlign align);

} // namespace ventrale::layout::inline_text
