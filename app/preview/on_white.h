#pragma once

#include <QImage>

namespace ventrale {

// Lays a page that was drawn on a transparent background, straight (not premultiplied) ARGB32,
// onto opaque white, in place, and marks it Format_RGB32. Untouched pixels become white, painted
// ones keep their colour, partly covered ones are blended.
void layOnWhite(QImage& straightArgb);

} // namespace ventrale
