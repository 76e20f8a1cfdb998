#pragma once

#include <QPixmap>
#include <QRectF>

class QPainter;

namespace ventrale {

// The soft drop shadow under each preview page: black at alpha 0x22, 4 px down, blur radius 12.
class PageShadow {
public:
    PageShadow();
    // Paints the shadow of a box; the box itself is left for the caller to fill.
    void paint(QPainter& painter, const QRectF& box) const;

private:
    int m_margin = 0;
    QPixmap m_tile; // the shadow of a small box, stretched like a nine-patch
};

} // namespace ventrale
