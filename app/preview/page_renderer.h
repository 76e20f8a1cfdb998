#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ventrale {

// What one render of the page column needs; everything is a copy or shared read-only, so it can
// run on any thread.
struct RenderRequest {
    std::shared_ptr<const QByteArray> bytes;
    double pageWidth = 0; // logical pixels
    double scale = 1;     // device pixels per logical pixel
    // The first and last page in view when the render started: drawn before the others.
    int firstInView = 0;
    int lastInView = 0;
    // False once a newer render has started: this one's pages would be dropped anyway. Called
    // from the rendering thread.
    std::function<bool()> stillNewest;
};

struct RenderedPages {
    // One per page, in page order, Format_RGB32 with the request's scale as device pixel ratio; a
    // page not drawn yet is a null image.
    std::vector<QImage> images;
    double pageAspect = 0; // height / width of the last page
    // False for the pages in view, handed over before the others are drawn.
    bool complete = true;
    // The rasteriser cannot be loaded: no render will draw anything in this process.
    bool rasteriserUnavailable = false;
};

// Opens the bytes, draws every page, those in view first, and closes the document. When pages
// remain after those in view, inView gets them first. Nothing when any step fails or the render
// was overtaken; a failed render is quiet.
std::optional<RenderedPages> renderPages(const RenderRequest& request,
                                         const std::function<void(RenderedPages)>& inView = {});

// renderPages on a worker thread. The future's last result is the render's end; one before it,
// when there is one, holds the pages in view.
QFuture<std::optional<RenderedPages>> renderPagesInBackground(RenderRequest request);

// How the preview starts its renders; tests give their own to control the order of completion.
using PageRenderer = std::function<QFuture<std::optional<RenderedPages>>(RenderRequest)>;

} // namespace ventrale
