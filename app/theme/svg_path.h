#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QRectF>

#include <optional>

namespace ventrale {

// The shape of an icon drawing: its viewBox and the outline of its filled paths in the viewBox's
// coordinates, filled by the non-zero rule.
struct SvgShape {
    QRectF viewBox;
    QPainterPath outline;
};

// Reads the drawings our icons are: an <svg> with a viewBox and <path> elements whose "d" uses
// moves, lines and quadratic curves (M L H V Q T Z, absolute and relative), as the Material
// Symbols files are. Anything else (no viewBox, no path, another command, a malformed number)
// gives nothing rather than a shape drawn wrongly.
std::optional<SvgShape> readSvgShape(const QByteArray& svg);

} // namespace ventrale
