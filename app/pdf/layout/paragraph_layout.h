#pragma once

#include "app/pdf/layout/blocks.h"
#include "app/pdf/layout/frame.h"
#include "app/pdf/layout/shared_list.h"

#include <vector>

namespace ventrale::layout {

// One line of a paragraph: its frame (as tall as its line box, the tallest ascent plus the
// deepest descent of the runs on it) and the extra space that follows it when another line comes.
struct ParagraphLine {
    Frame frame;
    double spacingAfter = 0;
    bool wrapped = false; // ends where the text wraps, not at a line break or the text's end
};

// Breaks the runs into lines no wider than maxWidth: at line-break opportunities, inside a word
// only when the word alone is wider than a line, and at every line break of the text. Spaces at
// the end of a line are not drawn. A line that wraps at a soft hyphen ends with a hyphen.
// With shrinkToFit nothing wraps; lines wider than maxWidth are set smaller (see ParagraphBlock).
// The lines are those of the paragraph's last layout at that width when it had one: a paragraph
// comes out of every build of a document that does not change it as it did before.
using ParagraphLines = SharedList<ParagraphLine>;
ParagraphLines layoutParagraph(const ParagraphBlock& paragraph, double maxWidth);

} // namespace ventrale::layout
