#include "app/pdf/layout/inline/bidi.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

namespace ventrale::layout::inline_text {

namespace {

bool readsRightToLeft(QChar::Direction direction) {
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirRLE ||
           direction == QChar::DirRLO || direction == QChar::DirRLI;
}

// Whether anything in the text reads right to left; nothing below Hebrew does.
bool hasRightToLeft(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() < 0x0590)
            continue;
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (readsRightToLeft(QChar::direction(c)))
            return true;
    }
    return false;
}

} // namespace

std::vector<uint8_t> bidiLevels(QStringView text) {
    if (!hasRightToLeft(text))
        return {};
    std::vector<FriBidiChar> characters;
    std::vector<int> units; // the UTF-16 units of each character
    characters.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        int length = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
            ++i;
        }
        characters.push_back(c);
        units.push_back(length);
    }
    const auto count = FriBidiStrIndex(characters.size());
    std::vector<FriBidiCharType> types(characters.size());
    std::vector<FriBidiBracketType> brackets(characters.size());
    std::vector<FriBidiLevel> levels(characters.size());
    fribidi_get_bidi_types(characters.data(), count, types.data());
    fribidi_get_bracket_types(characters.data(), count, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction,
                                            levels.data()) == 0)
        return {};

    std::vector<uint8_t> unitLevels;
    unitLevels.reserve(size_t(text.size()));
    for (size_t c = 0; c < levels.size(); ++c)
        unitLevels.insert(unitLevels.end(), size_t(units[c]), uint8_t(levels[c]));
    return unitLevels;
}

std::vector<size_t> visualOrder(const std::vector<uint8_t>& levels) {
    std::vector<size_t> order(levels.size());
    std::iota(order.begin(), order.end(), size_t(0));
    if (levels.empty())
        return order;
    const uint8_t highest = *std::max_element(levels.begin(), levels.end());
    uint8_t lowestOdd = 255;
    for (uint8_t level : levels) {
        if (level % 2 == 1)
            lowestOdd = std::min(lowestOdd, level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && levels[order[j]] >= level)
                ++j;
            std::reverse(order.begin() + qsizetype(i), order.begin() + qsizetype(j));
            i = j;
        }
    }
    return order;
}

} // namespace ventrale::layout::inline_text
