#include "app/preview/page_shadow.h"

#include <QImage>
#include <QMargins>
#include <QPainter>
#include <qdrawutil.h>

#include <cmath>
#include <vector>

namespace ventrale {

namespace {

constexpr double offsetDown = 4;
constexpr double blurRadius = 12;
constexpr int shadowAlpha = 0x22;
// A blur radius is two standard deviations of the Gaussian.
constexpr double sigma = blurRadius / 2;

double normalCdf(double z) {
    return 0.5 * (1 + std::erf(z / std::sqrt(2.0)));
}

// A Gaussian blur of a box is separable: the coverage at (x, y) is the product of the blurred
// edges along each axis. The tile holds a box of 2 * margin + 1 pixels with margin pixels of
// shadow around it; margin is three standard deviations, where the shadow has faded out.
QPixmap shadowTile(int margin) {
    const int side = 4 * margin + 1;
    const double boxStart = margin;
    const double boxEnd = 3 * margin + 1;
    std::vector<double> coverage(static_cast<size_t>(side));
    for (int i = 0; i < side; ++i) {
        const double centre = i + 0.5;
        coverage[size_t(i)] = normalCdf((centre - boxStart) / sigma) - normalCdf((centre - boxEnd) / sigma);
    }
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int alpha = int(std::lround(shadowAlpha * coverage[size_t(x)] * coverage[size_t(y)]));
            row[x] = qRgba(0, 0, 0, alpha);
        }
    }
    return QPixmap::fromImage(tile);
}

} // namespace

PageShadow::PageShadow()
    : m_margin(int(std::ceil(3 * sigma)))
    , m_tile(shadowTile(m_margin)) {}

void PageShadow::paint(QPainter& painter, const QRectF& box) const {
    const int edge = 2 * m_margin;
    const QRect target =
        box.translated(0, offsetDown).adjusted(-m_margin, -m_margin, m_margin, m_margin).toAlignedRect();
    const QMargins margins(edge, edge, edge, edge);
    qDrawBorderPixmap(&painter, target, margins, m_tile, m_tile.rect(), margins);
}

} // namespace ventrale
