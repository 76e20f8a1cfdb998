#pragma once

#include "app/pdf/layout/inline/inline_text.h"

#include <utility>
#include <vector>

namespace ventrale::layout::inline_text {

// Joins the paragraph's runs into one text, finds its line breaks ("\r\n" is one) and the
// bidirectional levels of the text between them, and splits each run where its characters need another
// face: a character stays in the style's face when that has it, else goes to the first fallback
// face that has it; marks and joiners stay with the character before them, and characters of no
// script of their own but digits (spaces, punctuation) between two characters of a fallback face
// stay in it. Han takes its Japanese forms in a paragraph with kana, its Korean forms in one with
// hangul, else the forms of the style's reader language when that is Japanese, Korean or Chinese,
// else its Simplified Chinese forms. Throws std::invalid_argument when a run has no face.
Text prepareText(const ParagraphBlock& paragraph);

// Whether c belongs to the character before it: marks, joiners and variation selectors.
bool continuesCluster(char32_t c);

} // namespace ventrale::layout::inline_text
