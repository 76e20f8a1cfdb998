/*
 * Plain arithmetic for the page column, with nothing kept between calls: page width, whether to
 * draw again, bitmap size and the pages a view touches.
 */
#include "app/preview/preview_geometry.h"

#include <algorithm>
#include <cmath>

namespace ventrale {

// An offered 500 gives 468, 1000 gives 760, and 32 or less gives 0.
double previewPageWidth(double offeredWidth) {
    return std::clamp(offeredWidth - 2 * previewPadding, 0.0, previewMaxPageWidth);
}

bool needsRender(double pageWidth, double lastWidth) {
    return std::abs(pageWidth - lastWidth) > previewRerenderThreshold;
}

double renderScale(double devicePixelRatio) {
    return std::min(devicePixelRatio, previewMaxScale);
}

QSize pagePixelSize(double pageWidth, double scale, QSizeF pagePoints) {
    const double pixelWidth = pageWidth * scale;
    const int width = std::max(1, int(std::lround(pixelWidth)));
    const int height = std::max(1, int(std::lround(pixelWidth * pagePoints.height() / pagePoints.width())));
    return {width, height};
}

std::pair<int, int> pagesInView(double top, double bottom, double pageWidth, double pageAspect) {
    const double pageHeight = pageWidth * pageAspect;
    const double pitch = pageHeight + previewPageGap;
    if (!(pitch > 0))
        return {0, 0};
    const auto pageAt = [pitch](double y) {
        return std::max(0, int(std::floor((y - previewPadding) / pitch)));
    };
    int first = pageAt(top);
    // A view that starts in the gap below a page begins with the next one.
    if (top - previewPadding - first * pitch > pageHeight)
        ++first;
    // For pages 100 wide with aspect 1 the pitch is 116: a view from 120 to 300 gives 1 and 2. One
    // from 120 to 125 lies within the gap, where the maximum keeps the last page from preceding
    // the first.
    return {first, std::max(first, pageAt(bottom))};
}

} // namespace ventrale
