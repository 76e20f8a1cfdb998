#pragma once

#include "app/preview/page_shadow.h"

#include <QImage>
#include <QWidget>

#include <vector>

namespace ventrale {

// The column of page boxes inside the preview's scroll area: 16 px of padding, each page centred,
// a white box of the page width times the page aspect with its shadow, 16 px below each page.
class PageColumn : public QWidget {
    Q_OBJECT
public:
    explicit PageColumn(QWidget* parent = nullptr);

    // Replaces the images on show; the old ones are released.
    void setPages(std::vector<QImage> images, double pageAspect);
    void clearPages();
    const std::vector<QImage>& images() const { return m_images; }
    double pageAspect() const { return m_pageAspect; }

    // The box width in logical pixels; images of another size are stretched to it.
    void setPageWidth(double pageWidth);

    // Where page index is drawn, in this widget's coordinates.
    QRectF pageBox(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateHeight();

    std::vector<QImage> m_images;
    double m_pageAspect;
    double m_pageWidth = 0;
    PageShadow m_shadow;
};

} // namespace ventrale
