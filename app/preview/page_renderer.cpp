#include "app/preview/page_renderer.h"

#include "app/preview/preview_document.h"
#include "app/preview/preview_geometry.h"

#include <QtConcurrent>

#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ventrale {

namespace {

bool overtaken(const RenderRequest& request) {
    return request.stillNewest && !request.stillNewest();
}

QImage imageFromRgba(const QByteArray& rgba, QSize size) {
    QImage image(size, QImage::Format_RGBA8888);
    if (image.isNull() || image.sizeInBytes() != rgba.size())
        return {};
    std::memcpy(image.bits(), rgba.constData(), size_t(rgba.size()));
    return image;
}

// A render and the build before it free tens of megabytes in small pieces spread over the
// allocator's heaps, which keeps them resident otherwise: the window would grow with every edit.
void releaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

std::optional<RenderedPages> renderPages(const RenderRequest& request) {
    if (!request.bytes || overtaken(request))
        return std::nullopt;
    try {
        PreviewDocument document = PreviewDocument::open(*request.bytes);
        RenderedPages rendered;
        rendered.images.reserve(size_t(document.pageCount()));
        for (int index = 0; index < document.pageCount(); ++index) {
            if (overtaken(request))
                return std::nullopt;
            const QSizeF points = document.pageSize(index);
            if (!(points.width() > 0 && points.height() > 0))
                return std::nullopt;
            rendered.pageAspect = points.height() / points.width();
            const QSize pixels = pagePixelSize(request.pageWidth, request.scale, points);
            QImage image = imageFromRgba(document.renderPage(index, pixels.width(), pixels.height()), pixels);
            if (image.isNull())
                return std::nullopt;
            image.setDevicePixelRatio(request.scale);
            rendered.images.push_back(std::move(image));
        }
        return rendered;
    } catch (const PreviewError&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

QFuture<std::optional<RenderedPages>> renderPagesInBackground(RenderRequest request) {
    return QtConcurrent::run([request = std::move(request)] {
        std::optional<RenderedPages> rendered = renderPages(request);
        releaseFreedMemory();
        return rendered;
    });
}

} // namespace ventrale
