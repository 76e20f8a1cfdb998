#include "app/preview/on_white.h"

namespace ventrale {

namespace {

constexpr QRgb white = 0xFFFFFFFFu;

// channel * alpha + 255 * (255 - alpha), divided by 255 and rounded.
inline uint blendOnWhite(uint channel, uint alpha) {
    const uint mixed = channel * alpha + 255 * (255 - alpha) + 128;
    return (mixed + (mixed >> 8)) >> 8;
}

} // namespace

void layOnWhite(QImage& straightArgb) {
    if (straightArgb.format() != QImage::Format_ARGB32)
        straightArgb.convertTo(QImage::Format_ARGB32);
    const int width = straightArgb.width();
    const int height = straightArgb.height();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(straightArgb.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            const uint alpha = qAlpha(pixel);
            // Most of a page is either untouched or fully painted.
            if (alpha == 255)
                continue;
            if (alpha == 0) {
                row[x] = white;
                continue;
            }
            row[x] = qRgb(int(blendOnWhite(uint(qRed(pixel)), alpha)),
                          int(blendOnWhite(uint(qGreen(pixel)), alpha)),
                          int(blendOnWhite(uint(qBlue(pixel)), alpha)));
        }
    }
    straightArgb.reinterpretAsFormat(QImage::Format_RGB32);
}

} // namespace ventrale
