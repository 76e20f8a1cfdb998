#include "app/preview/page_column.h"

#include "app/preview/preview_geometry.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace ventrale {

namespace {

// Page boxes start on whole device pixels, so a bitmap drawn at its own size lands pixel for
// pixel on the screen instead of being resampled half a pixel off.
double snapped(double logical, double devicePixelRatio) {
    return std::round(logical * devicePixelRatio) / devicePixelRatio;
}

bool drawsOneToOne(const QImage& image, const QRectF& box, double devicePixelRatio) {
    return std::abs(image.width() - box.width() * devicePixelRatio) < 0.5 &&
           std::abs(image.height() - box.height() * devicePixelRatio) < 1.0 &&
           image.devicePixelRatio() == devicePixelRatio;
}

} // namespace

PageColumn::PageColumn(QWidget* parent)
    : QWidget(parent)
    , m_pageAspect(a4Aspect) {}

void PageColumn::setPages(std::vector<QImage> images, double pageAspect) {
    m_images = std::move(images);
    m_pageAspect = pageAspect;
    updateHeight();
    update();
}

void PageColumn::clearPages() {
    m_images.clear();
    updateHeight();
    update();
}

void PageColumn::setPageWidth(double pageWidth) {
    if (pageWidth == m_pageWidth)
        return;
    m_pageWidth = pageWidth;
    updateHeight();
    update();
}

QRectF PageColumn::pageBox(int index) const {
    const double ratio = devicePixelRatioF();
    const double pageHeight = m_pageWidth * m_pageAspect;
    const double left = snapped((width() - m_pageWidth) / 2, ratio);
    const double top = snapped(previewPadding + index * (pageHeight + previewPageGap), ratio);
    return {left, top, m_pageWidth, pageHeight};
}

void PageColumn::updateHeight() {
    const auto pages = double(m_images.size());
    const double height = 2 * previewPadding + pages * (m_pageWidth * m_pageAspect + previewPageGap);
    setMinimumHeight(m_images.empty() ? 0 : int(std::ceil(height)));
}

void PageColumn::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    const QRectF exposed = event->rect();
    for (int index = 0; index < int(m_images.size()); ++index) {
        const QRectF box = pageBox(index);
        if (!box.adjusted(-previewPadding, -previewPadding, previewPadding, previewPadding)
                 .intersects(exposed))
            continue;
        const QImage& image = m_images[size_t(index)];
        m_shadow.paint(painter, box);
        painter.fillRect(box, Qt::white);
        if (drawsOneToOne(image, box, ratio)) {
            painter.drawImage(box.topLeft(), image);
        } else {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(box, image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        }
    }
}

} // namespace ventrale

#include "moc_page_column.cpp"
