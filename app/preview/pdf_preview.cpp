#include "app/preview/pdf_preview.h"

#include "app/base/translate.h"
#include "app/preview/page_column.h"
#include "app/preview/preview_geometry.h"
#include "app/theme/theme_manager.h"

#include <QFocusEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>

#include <tuple>

namespace ventrale {

namespace {

// The page column's scroll bar floats in the room the column leaves it on the right, thin, and
// shows while the pointer is over the pages or for a moment after they scrolled.
constexpr int scrollBarWidth = 8;
constexpr int scrollBarInset = 1;
constexpr int scrollBarLingerMs = 1000;
constexpr qreal focusRingWidth = 2;
constexpr qreal focusRingRadius = 10;

using RenderWatcher = QFutureWatcher<std::optional<RenderedPages>>;

} // namespace

PdfPreview::PdfPreview(QWidget* parent)
    : PdfPreview(renderPagesInBackground, parent) {}

PdfPreview::PdfPreview(PageRenderer renderer, QWidget* parent)
    : QWidget(parent)
    , m_renderer(std::move(renderer))
    , m_newestGeneration(std::make_shared<std::atomic<quint64>>(0)) {
    m_stack = new QStackedLayout(this);
    createPlaceholder();
    createPageView();
    retranslate();
    showPages(false);
    connect(&ThemeManager::instance(), &ThemeManager::schemeChanged, this, qOverload<>(&QWidget::update));
}

void PdfPreview::retranslate() {
    const QString name = translate(QStringLiteral("Preview"));
    setAccessibleName(name);
    m_scrollArea->setAccessibleName(name);
    m_placeholder->setText(placeholderText());
}

void PdfPreview::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

bool PdfPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scrollArea && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The ring marks where the arrow and page keys go; a click on the pages needs no such sign.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool ring = event->type() == QEvent::FocusIn && reason != Qt::MouseFocusReason;
        if (ring != m_focusRingShown) {
            m_focusRingShown = ring;
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PdfPreview::paintEvent(QPaintEvent*) {
    if (!m_focusRingShown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ThemeManager::instance().scheme().primary, focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = focusRingWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), focusRingRadius,
                            focusRingRadius);
}

PdfPreview::~PdfPreview() {
    // Renders still running find themselves overtaken and stop early.
    m_newestGeneration->store(m_renderGeneration + 1);
}

void PdfPreview::createPlaceholder() {
    m_placeholder = new QLabel(this);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    m_placeholder->setContentsMargins(24, 0, 24, 0); // a notice wraps clear of the edges
    m_placeholder->setForegroundRole(QPalette::PlaceholderText);
    m_stack->addWidget(m_placeholder);
}

QString PdfPreview::placeholderText() const {
    if (!m_notice.isEmpty())
        return m_notice;
    if (m_rasteriserUnavailable)
        return translate(
            QStringLiteral("The preview is unavailable because pdfium.dll is missing or damaged."));
    return translate(QStringLiteral("Preparing preview…"));
}

void PdfPreview::setNotice(const QString& notice) {
    if (notice == m_notice)
        return;
    m_notice = notice;
    m_placeholder->setText(placeholderText());
}

void PdfPreview::createPageView() {
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_scrollArea->setAutoFillBackground(false);
    m_scrollArea->setFocusPolicy(Qt::StrongFocus);
    m_scrollArea->installEventFilter(this);
    m_column = new PageColumn;
    m_scrollArea->setWidget(m_column);
    // setWidget turns the widget's background filling on; the pane paints the surface behind it.
    m_column->setAutoFillBackground(false);
    m_stack->addWidget(m_scrollArea);

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    QScrollBar* inner = m_scrollArea->verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int minimum, int maximum) {
        m_scrollBar->setRange(minimum, maximum);
        m_scrollBar->setPageStep(inner->pageStep());
        m_scrollBar->setSingleStep(inner->singleStep());
        updateScrollBar();
    });
    connect(inner, &QScrollBar::valueChanged, m_scrollBar, &QScrollBar::setValue);
    connect(m_scrollBar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    m_scrollBarLinger = new QTimer(this);
    m_scrollBarLinger->setSingleShot(true);
    m_scrollBarLinger->setInterval(scrollBarLingerMs);
    connect(m_scrollBarLinger, &QTimer::timeout, this, &PdfPreview::updateScrollBar);
    connect(m_scrollBar, &QScrollBar::sliderReleased, m_scrollBarLinger, qOverload<>(&QTimer::start));
    connect(inner, &QScrollBar::valueChanged, this, [this] {
        m_scrollBarLinger->start();
        updateScrollBar();
    });
}

void PdfPreview::updateScrollBar() {
    const QScrollBar* inner = m_scrollArea->verticalScrollBar();
    const bool scrollable = m_stack->currentWidget() == m_scrollArea && inner->maximum() > inner->minimum();
    const bool wanted = underMouse() || m_scrollBar->isSliderDown() || m_scrollBarLinger->isActive();
    m_scrollBar->setVisible(scrollable && wanted);
}

void PdfPreview::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    updateScrollBar();
}

void PdfPreview::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // A drag of the bar that leaves the pane keeps it until the button is let go.
    m_scrollBarLinger->start();
    updateScrollBar();
}

void PdfPreview::setPdfBytes(std::shared_ptr<const QByteArray> bytes) {
    if (bytes == m_bytes)
        return;
    m_bytes = std::move(bytes);
    if (!m_bytes) {
        // Nothing to show: drop the pages and whatever render is still on its way.
        m_newestGeneration->store(++m_renderGeneration);
        m_inViewGeneration = 0;
        m_pagesBefore.clear();
        m_column->clearPages();
        showPages(false);
        return;
    }
    if (m_lastWidth > 0)
        requestRender();
}

void PdfPreview::requestRender() {
    // A preview out of sight (the narrow layout's page after going back) draws when it shows again.
    if (isVisible())
        startRender();
    else
        m_renderWhenShown = true;
}

void PdfPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_renderWhenShown) {
        m_renderWhenShown = false;
        startRender();
    }
}

const std::vector<QImage>& PdfPreview::pageImages() const {
    return m_column->images();
}

double PdfPreview::pageAspect() const {
    return m_column->pageAspect();
}

void PdfPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_scrollBar->setGeometry(width() - scrollBarWidth - scrollBarInset, 0, scrollBarWidth, height());
    layoutPages();
}

void PdfPreview::layoutPages() {
    m_pageWidth = previewPageWidth(width());
    m_column->setPageWidth(m_pageWidth);
    if (m_pageWidth < 1 || !needsRender(m_pageWidth, m_lastWidth))
        return;
    m_lastWidth = m_pageWidth;
    if (m_renderScheduled)
        return;
    // Rendering waits until the layout pass that asked for it is over.
    m_renderScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_renderScheduled = false;
        requestRender();
    });
}

std::pair<int, int> PdfPreview::pagesInView(double pageAspect) const {
    const double top = m_column->images().empty() ? 0 : m_scrollArea->verticalScrollBar()->value();
    return ventrale::pagesInView(top, top + height(), m_pageWidth, pageAspect);
}

void PdfPreview::startRender() {
    if (!m_bytes)
        return;
    const quint64 generation = ++m_renderGeneration;
    m_newestGeneration->store(generation);
    RenderRequest request;
    request.bytes = m_bytes;
    request.pageWidth = m_lastWidth;
    request.scale = renderScale(devicePixelRatioF());
    std::tie(request.firstInView, request.lastInView) = pagesInView(m_column->pageAspect());
    request.stillNewest = [newest = m_newestGeneration, generation] { return newest->load() == generation; };
    // Every render reports its end once: with its last result, or, when it has none (cancelled,
    // or it threw), when it finishes. One still running when the view goes away goes with it.
    auto* watcher = new RenderWatcher(this);
    auto ended = std::make_shared<bool>(false);
    connect(watcher, &RenderWatcher::resultReadyAt, this, [this, watcher, generation, ended](int index) {
        std::optional<RenderedPages> rendered = watcher->future().resultAt(index);
        if (rendered && !rendered->complete) {
            applyInView(generation, std::move(*rendered));
            return;
        }
        *ended = true;
        applyRender(generation, std::move(rendered));
    });
    connect(watcher, &RenderWatcher::finished, this, [this, watcher, generation, ended] {
        watcher->deleteLater();
        if (!*ended)
            applyRender(generation, std::nullopt);
    });
    watcher->setFuture(m_renderer(std::move(request)));
}

void PdfPreview::applyInView(quint64 generation, RenderedPages inView) {
    if (generation != m_renderGeneration)
        return;
    // Ahead of the others only into the same boxes, so that nothing on screen moves, or into an
    // empty pane; a new page count or shape waits for the whole set.
    const std::vector<QImage>& shown = m_column->images();
    const bool sameBoxes = shown.empty() || (shown.size() == inView.images.size() &&
                                             m_column->pageAspect() == inView.pageAspect);
    if (!sameBoxes)
        return;
    // Every page the pane shows now must be new.
    const auto [first, last] = pagesInView(inView.pageAspect);
    for (int index = first; index <= last && index < int(inView.images.size()); ++index)
        if (inView.images[size_t(index)].isNull())
            return;
    if (m_inViewGeneration == 0) {
        m_pagesBefore = shown;
        m_aspectBefore = m_column->pageAspect();
    }
    m_inViewGeneration = generation;
    m_column->setPages(std::move(inView.images), inView.pageAspect);
    showPages(true);
    Q_EMIT pagesInViewShown();
}

void PdfPreview::applyRender(quint64 generation, std::optional<RenderedPages> rendered) {
    if (rendered && rendered->rasteriserUnavailable && !m_rasteriserUnavailable) {
        m_rasteriserUnavailable = true;
        m_placeholder->setText(placeholderText());
    }
    const bool drawn = rendered && rendered->complete && !rendered->images.empty();
    // The newest render's pages go on show; so do those of an older one whose pages in view are
    // on show, which are then made whole. A failed or overtaken render leaves the pages as they
    // were before it.
    if (drawn && (generation == m_renderGeneration || generation == m_inViewGeneration)) {
        const bool inViewShown = generation == m_inViewGeneration;
        m_inViewGeneration = 0;
        m_pagesBefore.clear();
        m_column->setPages(std::move(rendered->images), rendered->pageAspect);
        showPages(true);
        if (!inViewShown)
            Q_EMIT pagesInViewShown();
        Q_EMIT pagesChanged();
    } else if (generation == m_inViewGeneration && generation != m_renderGeneration) {
        // Overtaken: the newest render takes the pages in view over, and puts the pages before
        // them back should it fail.
        m_inViewGeneration = m_renderGeneration;
    } else if (generation == m_inViewGeneration) {
        m_inViewGeneration = 0;
        m_column->setPages(std::move(m_pagesBefore), m_aspectBefore);
        m_pagesBefore.clear();
        showPages(!m_column->images().empty());
    }
    Q_EMIT renderFinished();
}

void PdfPreview::showPages(bool shown) {
    // The stack raises the widget it shows; the scroll bar floats above it.
    m_stack->setCurrentWidget(shown ? static_cast<QWidget*>(m_scrollArea) : m_placeholder);
    m_scrollBar->raise();
    updateScrollBar();
}

} // namespace ventrale

#include "moc_pdf_preview.cpp"
