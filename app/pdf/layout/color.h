#pragma once

#include <cstdint>

namespace ventrale::layout {

// An opaque colour of eight bits a component, as the engine paints it.
struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    constexpr Color() = default;
    constexpr Color(int r, int g, int b)
        : red(uint8_t(r))
        , green(uint8_t(g))
        , blue(uint8_t(b)) {}
    // From 0xRRGGBB.
    static constexpr Color fromRgb(uint32_t rgb) {
        return {int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
    }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

} // namespace ventrale::layout
