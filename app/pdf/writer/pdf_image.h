#pragma once

#include <QByteArray>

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

// Images larger than this many pixels are refused before anything is allocated for them.
inline constexpr qint64 maxImagePixels = 25'000'000;

// Null when the bytes do not decode in full to an image (PNG by libpng, anything else by Qt), or
// when it has more than maxImagePixels. Decoding writes nothing to standard error.
// Results are kept for a few recent images (process-wide, locked), since a preview rebuilds the
// same logo over and over.
std::shared_ptr<const PdfImage> preparePdfImage(const QByteArray& encoded);

} // namespace ventrale::pdf
