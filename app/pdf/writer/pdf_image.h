#pragma once

#include <QByteArray>

#include <memory>

namespace ventrale::pdf {

// An image ready to be written as an XObject: JPEG bytes passed through (DCTDecode), anything else
// decoded and deflated, with its alpha as a soft mask. The orientation says how the stored image is
// turned to be shown, numbered as in Exif (1: as stored).
struct PdfImage {
    int width = 0;
    int height = 0;
    QByteArray filter;         // "DCTDecode" or "FlateDecode"
    QByteArray colorSpace;     // "DeviceRGB", "DeviceGray" or "DeviceCMYK"
    bool invertedCmyk = false; // Adobe CMYK JPEGs store inverted components
    QByteArray data;
    QByteArray softMask; // deflated 8-bit alpha, empty when the image is opaque
    int orientation = 1;
};

// The image of these samples, rows from the top without padding: one byte a pixel (grey), three
// (red, green, blue) or four (red, green, blue, alpha); deflated, in grey when every pixel is.
std::shared_ptr<const PdfImage> encodePdfImage(int width, int height, int channels,
                                               const QByteArray& samples);

// A JPEG file of these dimensions and components (1, 3 or 4) as it stands. adobe: its CMYK
// components are stored inverted, as files with an Adobe marker have them.
std::shared_ptr<const PdfImage> jpegPdfImage(const QByteArray& file, int width, int height, int components,
                                             bool adobe, int orientation);

} // namespace ventrale::pdf
