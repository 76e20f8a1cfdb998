#include "app/pdf/paint/pdf_images.h"

#include <deque>
#include <mutex>

namespace ventrale::paint {

namespace {

constexpr std::size_t cacheLimit = 8;

} // namespace

std::shared_ptr<const pdf::PdfImage> pdfImage(const std::shared_ptr<const layout::DecodedImage>& image) {
    // Each entry holds its decoded image, so an address is never reused while it is a key.
    struct Entry {
        std::shared_ptr<const layout::DecodedImage> decoded;
        std::shared_ptr<const pdf::PdfImage> encoded;
    };
    static std::mutex mutex;
    static std::deque<Entry> recent;
    {
        std::lock_guard lock(mutex);
        for (const Entry& entry : recent) {
            if (entry.decoded == image)
                return entry.encoded;
        }
    }
    auto encoded = pdf::encodePdfImage(image->pixels, image->source);
    std::lock_guard lock(mutex);
    recent.push_front({image, encoded});
    if (recent.size() > cacheLimit)
        recent.pop_back();
    return encoded;
}

} // namespace ventrale::paint
