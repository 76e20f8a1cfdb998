#include "app/preview/page_renderer.h"

#include "app/preview/pdf_rasteriser.h"
#include "app/preview/preview_document.h"
#include "app/preview/preview_geometry.h"

#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ventrale {

namespace {

bool overtaken(const RenderRequest& request) {
    return request.stillNewest && !request.stillNewest();
}

// A render and the build before it free tens of megabytes in small pieces spread over the
// allocator's heaps, which keeps them resident otherwise: the window would grow with every edit.
void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Renders run on threads of their own: Qt's own image work (conversions, scaling), which the
// window's paint hands to the global pool and waits for, never queues behind a render, which
// would hold the pages in view back from the screen until every page is drawn.
QThreadPool& renderThreads() {
    static QThreadPool pool;
    return pool;
}

// The order pages are drawn in: those in view, then the rest from the top.
std::vector<int> drawingOrder(const RenderRequest& request, int pageCount) {
    const int first = std::clamp(request.firstInView, 0, pageCount - 1);
    const int last = std::clamp(request.lastInView, first, pageCount - 1);
    std::vector<int> order;
    order.reserve(size_t(pageCount));
    for (int index = first; index <= last; ++index)
        order.push_back(index);
    for (int index = 0; index < pageCount; ++index)
        if (index < first || index > last)
            order.push_back(index);
    return order;
}

} // namespace

std::optional<RenderedPages> renderPages(const RenderRequest& request,
                                         const std::function<void(RenderedPages)>& inView) {
    if (!request.bytes || overtaken(request))
        return std::nullopt;
    try {
        const PreviewDocument document = PreviewDocument::open(*request.bytes);
        const int pageCount = document.pageCount();
        std::vector<QSize> pixels;
        pixels.reserve(size_t(pageCount));
        RenderedPages rendered;
        for (int index = 0; index < pageCount; ++index) {
            const QSizeF points = document.pageSize(index);
            if (!(points.width() > 0 && points.height() > 0))
                return std::nullopt;
            rendered.pageAspect = points.height() / points.width();
            pixels.push_back(pagePixelSize(request.pageWidth, request.scale, points));
        }
        rendered.images.resize(size_t(pageCount));
        const std::vector<int> order = drawingOrder(request, pageCount);
        const int inViewCount = std::clamp(request.lastInView, request.firstInView, pageCount - 1) -
                                std::clamp(request.firstInView, 0, pageCount - 1) + 1;
        for (size_t step = 0; step < order.size(); ++step) {
            if (overtaken(request))
                return std::nullopt;
            const int index = order[step];
            QImage image = document.renderPage(index, pixels[size_t(index)]);
            image.setDevicePixelRatio(request.scale);
            rendered.images[size_t(index)] = std::move(image);
            if (inView && int(step) + 1 == inViewCount && order.size() > step + 1) {
                RenderedPages early = rendered;
                early.complete = false;
                inView(std::move(early));
            }
        }
        return rendered;
    } catch (const PreviewError&) {
        return std::nullopt;
    } catch (const RasteriserUnavailable&) {
        RenderedPages unavailable;
        unavailable.rasteriserUnavailable = true;
        return unavailable;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

QFuture<std::optional<RenderedPages>> renderPagesInBackground(RenderRequest request) {
    return QtConcurrent::run(&renderThreads(), [request = std::move(request)](
                                                   QPromise<std::optional<RenderedPages>>& promise) {
        std::optional<RenderedPages> rendered =
            renderPages(request, [&promise](RenderedPages inView) { promise.addResult(std::move(inView)); });
        promise.addResult(std::move(rendered));
        releaseFreedMemory();
    });
}

} // namespace ventrale
