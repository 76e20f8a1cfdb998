#pragma once

#include "app/pdf/layout/inline/inline_text.h"

#include <vector>

namespace ventrale::layout::inline_text {

// One line as the breaker leaves it: the parts it holds, spaces at its end already dropped.
struct BrokenLine {
    std::vector<Part> parts;
    bool wrapped = false; // ends where the text wraps, not at a line break or the text's end
    bool hyphen = false;  // wraps at a soft hyphen, so a hyphen is drawn at its end
    int contentEnd = 0;   // where the line's text ends, trailing spaces left out
};

// The lines of one hard line, with the pieces their parts point into.
struct BrokenHardLine {
    std::vector<Piece> pieces;
    std::vector<BrokenLine> lines;
};

// Breaks the text between two line breaks into lines no wider than maxWidth: at line-break
// opportunities, and inside a word only when the word alone is wider than a line. A line that
// would end at a soft hyphen whose hyphen does not fit gives its last segment to the next line.
BrokenHardLine breakHardLine(const Text& text, int start, int end, double maxWidth);

} // namespace ventrale::layout::inline_text
