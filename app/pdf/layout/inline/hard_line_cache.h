#pragma once

#include "app/pdf/layout/inline/inline_text.h"
#include "app/pdf/layout/paragraph_layout.h"

#include <memory>
#include <optional>

namespace ventrale::layout::inline_text {

// The lines of the hard lines (the text between two line breaks) laid out lately, process-wide and
// locked. A hard line's lines follow from its own text and runs, the width and the alignment
// alone, so an edit to a long paragraph lays out again only the hard line it changes.
class HardLineCache {
public:
    // The lines of the text [start, end) of text.
    std::optional<ParagraphLines> find(const Text& text, int start, int end, double maxWidth,
                                       TextAlign align) const;
    void insert(const Text& text, int start, int end, double maxWidth, TextAlign align,
                const ParagraphLines& lines);

    static HardLineCache& shared();

    HardLineCache();
    ~HardLineCache();
    HardLineCache(const HardLineCache&) = delete;
    HardLineCache& operator=(const HardLineCache&) = delete;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace ventrale::layout::inline_text
