#pragma once

#include <QSize>
#include <QSizeF>

#include <utility>

namespace ventrale {

// Measures of the page column, in logical pixels.
inline constexpr double previewPadding = 16;
inline constexpr double previewPageGap = 16;
inline constexpr double previewMaxPageWidth = 760;
// Width changes up to this much stretch the pages on show instead of drawing them again.
inline constexpr double previewRerenderThreshold = 20;
inline constexpr double previewMaxScale = 2.0;
// A4 portrait, until a render says otherwise.
inline constexpr double a4Aspect = 842.0 / 595.0;

// The page width for the width the parent offers: the padding taken off each side, at most 760;
// never negative. The thin scroll bar floats over the right-hand padding.
double previewPageWidth(double offeredWidth);

// Whether a page width differs enough from the last rendered one to draw the pages again.
bool needsRender(double pageWidth, double lastWidth);

// Device pixels per logical pixel for a render: the display's ratio, at most 2.
double renderScale(double devicePixelRatio);

// The bitmap size of a page of pagePoints drawn at pageWidth logical pixels and scale; each side
// at least one pixel.
QSize pagePixelSize(double pageWidth, double scale, QSizeF pagePoints);

// The first and last page box that the column shows between top and bottom (logical pixels from
// the column's top), for pages pageWidth wide and pageWidth * pageAspect high; indexes may lie
// past the last page.
std::pair<int, int> pagesInView(double top, double bottom, double pageWidth, double pageAspect);

} // namespace ventrale
