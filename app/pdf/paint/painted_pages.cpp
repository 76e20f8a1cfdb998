#include "app/pdf/paint/painted_pages.h"

#include <mutex>

namespace ventrale::paint {

namespace {

std::mutex lastMutex;
std::shared_ptr<const PaintedDocument> last;

} // namespace

PaintContext paintContext(const pdf::DocumentWriter& writer, double pageHeight) {
    PaintContext context{writer.fonts(), pageHeight, {}};
    for (const auto& font : context.fonts) {
        const pdf::UsedGlyphs& used = writer.usedGlyphs(*font);
        PaintContext::Texts& texts = context.texts.emplace_back();
        texts.glyphs = used.glyphs();
        texts.texts = used.texts(texts.glyphs);
    }
    return context;
}

bool paintsAlike(const PaintContext& a, const PaintContext& b) {
    if (a.fonts != b.fonts || a.pageHeight != b.pageHeight)
        return false;
    for (size_t f = 0; f < a.texts.size(); ++f) {
        const PaintContext::Texts& x = a.texts[f];
        const PaintContext::Texts& y = b.texts[f];
        size_t i = 0;
        size_t j = 0;
        while (i < x.glyphs.size() && j < y.glyphs.size()) {
            if (x.glyphs[i] < y.glyphs[j]) {
                ++i;
            } else if (y.glyphs[j] < x.glyphs[i]) {
                ++j;
            } else {
                if (x.texts[i] != y.texts[j])
                    return false;
                ++i;
                ++j;
            }
        }
    }
    return true;
}

std::shared_ptr<const PaintedDocument> lastPaintedDocument() {
    const std::lock_guard lock(lastMutex);
    return last;
}

void keepPaintedDocument(std::shared_ptr<const PaintedDocument> document) {
    std::shared_ptr<const PaintedDocument> replaced;
    const std::lock_guard lock(lastMutex);
    replaced = std::exchange(last, std::move(document)); // freed after the lock is let go
}

} // namespace ventrale::paint
