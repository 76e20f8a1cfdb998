#pragma once

#include "app/preview/page_renderer.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QScrollBar;
class QTimer;
class QStackedLayout;

namespace ventrale {

class PageColumn;

// Turns PDF bytes into a scrolling column of page images at the width it is given. Renders run
// off the UI thread; only the newest one started is put on screen, and while it runs the previous
// pages stay. The pages in view come first: when the page count and shape are those on show, they
// replace what is in view at once, and the pages out of view, blank until then, follow as soon as
// they are drawn. "Preparing preview…" (or the notice, when there is one, or why the rasteriser
// cannot draw) shows until a render has succeeded.
class PdfPreview : public QWidget {
    Q_OBJECT
public:
    explicit PdfPreview(QWidget* parent = nullptr);
    // For tests: renders are started through renderer.
    explicit PdfPreview(PageRenderer renderer, QWidget* parent = nullptr);
    ~PdfPreview() override;

    // A new object renders again at the last width; the same object again changes nothing;
    // nothing clears the pages.
    void setPdfBytes(std::shared_ptr<const QByteArray> bytes);
    const std::shared_ptr<const QByteArray>& pdfBytes() const { return m_bytes; }
    // Shown instead of "Preparing preview…" while there are no pages, say why there are none; an
    // empty text brings the waiting text back.
    void setNotice(const QString& notice);

    const std::vector<QImage>& pageImages() const;
    double pageAspect() const;
    // The width of the page boxes for the current size, and that of the last render started from
    // a layout pass (0 before the first).
    double pageWidth() const { return m_pageWidth; }
    double lastWidth() const { return m_lastWidth; }
    quint64 renderGeneration() const { return m_renderGeneration; }

Q_SIGNALS:
    // A render's pages in view are on screen, ahead of the others or with them.
    void pagesInViewShown();
    // A render's pages, all of them, have replaced the ones on show.
    void pagesChanged();
    // A render has ended, whether its pages were shown or dropped.
    void renderFinished();

protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    void createPlaceholder();
    QString placeholderText() const;
    void createPageView();
    void layoutPages();
    void requestRender();
    // Renders the current bytes at the last width.
    void startRender();
    std::pair<int, int> pagesInView(double pageAspect) const;
    void applyInView(quint64 generation, RenderedPages inView);
    void applyRender(quint64 generation, std::optional<RenderedPages> rendered);
    void showPages(bool shown);
    void updateScrollBar();

    PageRenderer m_renderer;
    std::shared_ptr<const QByteArray> m_bytes;
    QString m_notice;
    quint64 m_renderGeneration = 0;
    // Read by rendering threads to give up on renders that can no longer be shown.
    std::shared_ptr<std::atomic<quint64>> m_newestGeneration;
    double m_lastWidth = 0;
    double m_pageWidth = 0;
    bool m_renderScheduled = false;
    bool m_renderWhenShown = false;
    bool m_focusRingShown = false;
    bool m_rasteriserUnavailable = false;
    // While a render's pages in view are on show ahead of the others: its generation, and the
    // whole set shown before, which comes back should the render fail.
    quint64 m_inViewGeneration = 0;
    std::vector<QImage> m_pagesBefore;
    double m_aspectBefore = 0;

    QStackedLayout* m_stack = nullptr;
    QLabel* m_placeholder = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    PageColumn* m_column = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QTimer* m_scrollBarLinger = nullptr;
};

} // namespace ventrale
