#pragma once

#include <QByteArray>

class QImage;

#include <memory>

namespace ventrale::pdf {

// An image ready to be written as an XObject: JPEG bytes passed through (DCTDecode), anything else
// decoded and deflated, with its alpha as a soft mask.
struct PdfImage {
    int width = 0;
    int height = 0;
    QByteArray filter;         // "DCTDecode" or "FlateDecode"
    QByteArray colorSpace;     // "DeviceRGB", "DeviceGray" or "DeviceCMYK"
    bool invertedCmyk = false; // Adobe CMYK JPEGs store inverted components
    QByteArray data;
    QByteArray softMask; // deflated 8-bit alpha, empty when the image is opaque
};

// The image of these pixels: source passed through when it is a JPEG file of these pixels, the
// pixels deflated otherwise.
std::shared_ptr<const PdfImage> encodePdfImage(const QImage& pixels, const QByteArray& source);

} // namespace ventrale::pdf
