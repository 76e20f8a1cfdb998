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
    // False once a newer render has started: this one's pages would be dropped anyway. Called
    // from the rendering thread.
    std::function<bool()> stillNewest;
};

struct RenderedPages {
    std::vector<QImage> images; // RGBA, device pixel ratio set to the request's scale
    double pageAspect = 0;      // height / width of the last page
};

// Opens the bytes, draws every page and closes the document. Nothing when any step fails or the
// render was overtaken; a failed render is quiet.
std::optional<RenderedPages> renderPages(const RenderRequest& request);

// renderPages on a worker thread.
QFuture<std::optional<RenderedPages>> renderPagesInBackground(RenderRequest request);

// How the preview starts its renders; tests give their own to control the order of completion.
using PageRenderer = std::function<QFuture<std::optional<RenderedPages>>(RenderRequest)>;

} // namespace ventrale
