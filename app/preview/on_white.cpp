#include "app/preview/on_white.h"

#include <cstring>

namespace ventrale {

namespace {

constexpr QRgb white = 0xFFFFFFFFu;

// channel * alpha + 255 * (255 - alpha), divided by 255 and rounded.
inline uint blendOnWhite(uint channel, uint alpha) {
    const uint mixed = channel * alpha + 255 * (255 - alpha) + 128;
    return (mixed + (mixed >> 8)) >> 8;
}

inline QRgb pixelOnWhite(QRgb pixel) {
    const uint alpha = qAlpha(pixel);
    if (alpha == 255)
        return pixel;
    if (alpha == 0)
        return white;
    return qRgb(int(blendOnWhite(uint(qRed(pixel)), alpha)), int(blendOnWhite(uint(qGreen(pixel)), alpha)),
                int(blendOnWhite(uint(qBlue(pixel)), alpha)));
}

} // namespace

void layOnWhite(QImage& straightArgb) {
    if (straightArgb.format() != QImage::Format_ARGB32)
        straightArgb.convertTo(QImage::Format_ARGB32);
    const int width = straightArgb.width();
    const int height = straightArgb.height();
    constexpr quint64 opaquePair = 0xFF000000FF000000ull;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(straightArgb.scanLine(y));
        int x = 0;
        // Most of a page is untouched or fully painted, two pixels at a time.
        for (; x + 2 <= width; x += 2) {
            quint64 pair;
            std::memcpy(&pair, row + x, sizeof pair);
            if ((pair & opaquePair) == opaquePair)
                continue;
            if (pair == 0) {
                row[x] = white;
                row[x + 1] = white;
                continue;
            }
            row[x] = pixelOnWhite(row[x]);
            row[x + 1] = pixelOnWhite(row[x + 1]);
        }
        for (; x < width; ++x)
            row[x] = pixelOnWhite(row[x]);
    }
    straightArgb.reinterpretAsFormat(QImage::Format_RGB32);
}

} // namespace ventrale
