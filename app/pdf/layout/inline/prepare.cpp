#include "app/pdf/layout/inline/prepare.h"

#include <stdexcept>

namespace ventrale::layout::inline_text {

namespace {

bool isLineSeparator(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

} // namespace

int Text::runAt(int position) const {
    for (size_t i = 0; i < runs.size(); ++i) {
        if (position < runs[i].end)
            return int(i);
    }
    return int(runs.size()) - 1;
}

Text prepareText(const ParagraphBlock& paragraph) {
    Text prepared;
    for (const TextRun& run : paragraph.runs) {
        const int start = int(prepared.text.size());
        prepared.text += run.text;
        if (!run.style.face)
            throw std::invalid_argument("a text style has no face");
        prepared.runs.push_back({&run, run.style.face, start, int(prepared.text.size())});
    }
    return prepared;
}

std::vector<std::pair<int, int>> hardLines(QStringView text) {
    std::vector<std::pair<int, int>> lines;
    int lineStart = 0;
    for (int i = 0; i <= int(text.size()); ++i) {
        if (i < int(text.size()) && !isLineSeparator(text.at(i)))
            continue;
        lines.emplace_back(lineStart, i);
        if (i + 1 < int(text.size()) && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    return lines;
}

} // namespace ventrale::layout::inline_text
