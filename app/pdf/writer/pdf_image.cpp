#include "app/pdf/writer/pdf_image.h"

#include "app/pdf/writer/deflate.h"

#include <QImage>

#include <cstring>

namespace ventrale::pdf {

namespace {

struct JpegLayout {
    int components = 0;
    bool adobe = false;
};

// Reads the component count from the frame header and notes an Adobe marker; zero components
// when the bytes are not a baseline or progressive JPEG.
JpegLayout jpegLayout(const QByteArray& bytes) {
    JpegLayout layout;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return layout;
    qsizetype pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return {};
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        const int length = (data[pos + 2] << 8) | data[pos + 3];
        if (length < 2 || pos + 2 + length > size)
            return {};
        const uint8_t* segment = data + pos + 4;
        if (marker == 0xEE && length >= 7 && std::memcmp(segment, "Adobe", 5) == 0)
            layout.adobe = true;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (length >= 8)
                layout.components = segment[5];
            return layout;
        }
        if (marker == 0xDA)
            return {};
        pos += 2 + length;
    }
    return {};
}

} // namespace

std::shared_ptr<const PdfImage> encodePdfImage(const QImage& image, const QByteArray& source) {
    auto result = std::make_shared<PdfImage>();
    result->width = image.width();
    result->height = image.height();

    const JpegLayout jpeg = jpegLayout(source);
    if (jpeg.components == 1 || jpeg.components == 3 || jpeg.components == 4) {
        result->filter = "DCTDecode";
        result->colorSpace = jpeg.components == 1   ? "DeviceGray"
                             : jpeg.components == 3 ? "DeviceRGB"
                                                    : "DeviceCMYK";
        result->invertedCmyk = jpeg.components == 4 && jpeg.adobe;
        result->data = source;
        return result;
    }

    result->filter = "FlateDecode";
    const int w = image.width();
    const int h = image.height();
    if (image.allGray() && !image.hasAlphaChannel()) {
        const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        QByteArray pixels(qsizetype(w) * h, Qt::Uninitialized);
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels.data() + qsizetype(y) * w, gray.constScanLine(y), size_t(w));
        result->colorSpace = "DeviceGray";
        result->data = deflate(pixels);
        return result;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray rgb(qsizetype(w) * h * 3, Qt::Uninitialized);
    QByteArray alpha(qsizetype(w) * h, Qt::Uninitialized);
    bool opaque = true;
    char* out = rgb.data();
    char* a = alpha.data();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            *out++ = char(qRed(p));
            *out++ = char(qGreen(p));
            *out++ = char(qBlue(p));
            *a++ = char(qAlpha(p));
            opaque = opaque && qAlpha(p) == 255;
        }
    }
    result->colorSpace = "DeviceRGB";
    result->data = deflate(rgb);
    if (!opaque)
        result->softMask = deflate(alpha);
    return result;
}

} // namespace ventrale::pdf
