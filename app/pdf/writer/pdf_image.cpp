/*
 * Makes the two kinds of image the writer embeds. A JPEG keeps its bytes and only gets a
 * description; raw samples are split into colour and alpha planes, reduced to grey where that
 * loses nothing, and deflated.
 */
#include "app/pdf/writer/pdf_image.h"

#include "app/pdf/writer/deflate.h"

#include <cstdint>

namespace ventrale::pdf {

std::shared_ptr<const PdfImage> jpegPdfImage(const QByteArray& file, int width, int height, int components,
                                             bool adobe, int orientation) {
    auto result = std::make_shared<PdfImage>();
    result->width = width;
    result->height = height;
    result->filter = "DCTDecode";
    result->colorSpace = components == 1 ? "DeviceGray" : components == 3 ? "DeviceRGB" : "DeviceCMYK";
    result->invertedCmyk = components == 4 && adobe;
    result->data = file;
    result->orientation = orientation;
    return result;
}

std::shared_ptr<const PdfImage> encodePdfImage(int width, int height, int channels,
                                               const QByteArray& samples) {
    auto result = std::make_shared<PdfImage>();
    result->width = width;
    result->height = height;
    result->filter = "FlateDecode";
    // Widened before multiplying: 50000 by 50000 pixels is 2.5 billion, more than an int holds.
    // samples must have channels bytes for each of these pixels, as the loops go by this count.
    const qsizetype count = qsizetype(width) * height;
    const auto* in = reinterpret_cast<const uint8_t*>(samples.constData());
    if (channels == 1) {
        result->colorSpace = "DeviceGray";
        result->data = deflate(samples);
        return result;
    }
    // Only three-channel images are tested, so grey pixels with alpha stay RGB. The scan ends at
    // the first coloured pixel.
    bool gray = channels == 3;
    for (qsizetype i = 0; gray && i < count; ++i)
        gray = in[i * 3] == in[i * 3 + 1] && in[i * 3] == in[i * 3 + 2];
    if (gray) {
        QByteArray pixels(count, Qt::Uninitialized);
        for (qsizetype i = 0; i < count; ++i)
            pixels[i] = char(in[i * 3]);
        result->colorSpace = "DeviceGray";
        result->data = deflate(pixels);
        return result;
    }
    QByteArray rgb(count * 3, Qt::Uninitialized);
    QByteArray alpha(count, Qt::Uninitialized);
    bool opaque = true;
    char* out = rgb.data();
    char* a = alpha.data();
    for (qsizetype i = 0; i < count; ++i) {
        const uint8_t* p = in + i * channels;
        *out++ = char(p[0]);
        *out++ = char(p[1]);
        *out++ = char(p[2]);
        // Without an alpha channel the pixel counts as opaque, so no mask is written for
        // three-channel images. With four, a single value below 255 is enough to keep the mask.
        const uint8_t value = channels == 4 ? p[3] : 255;
        *a++ = char(value);
        opaque = opaque && value == 255;
    }
    result->colorSpace = "DeviceRGB";
    result->data = deflate(rgb);
    if (!opaque)
        result->softMask = deflate(alpha);
    return result;
}

} // namespace ventrale::pdf
