#include "app/pdf/paint/pdf_images.h"

#include "app/pdf/layout/recent_cache.h"

namespace ventrale::paint {

namespace {

// Each entry holds its decoded image, so an address is never reused while it is a key; the
// entry's size counts the decoded pixels it keeps alive as well as the encoded stream.
constexpr std::size_t cacheEntries = 8;
constexpr qint64 cacheBytes = 64 * 1024 * 1024;

} // namespace

std::shared_ptr<const pdf::PdfImage> pdfImage(const std::shared_ptr<const layout::DecodedImage>& image) {
    static layout::RecentCache<std::shared_ptr<const layout::DecodedImage>,
                               std::shared_ptr<const pdf::PdfImage>>
        recent(cacheEntries, cacheBytes);
    if (auto cached = recent.find(image))
        return *cached;
    const layout::Pixels& pixels = image->pixels;
    const layout::JpegFile& jpeg = image->jpeg;
    auto encoded = jpeg.bytes.isEmpty()
                       ? pdf::encodePdfImage(pixels.width, pixels.height, pixels.channels, pixels.samples)
                       : pdf::jpegPdfImage(jpeg.bytes, jpeg.width, jpeg.height, jpeg.components, jpeg.adobe,
                                           image->orientation);
    recent.insert(image, encoded, pixels.samples.size() + encoded->data.size() + encoded->softMask.size());
    return encoded;
}

} // namespace ventrale::paint
