#pragma once

#include <QByteArray>

#include <memory>

namespace ventrale::layout {

// Decoded samples, rows from the top without padding: one byte a pixel (grey), three (red, green,
// blue) or four (red, green, blue, alpha, not premultiplied).
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    QByteArray samples;
};

// A JPEG file as it stands, read from its headers only: a PDF carries it as it is and its reader
// decodes it.
struct JpegFile {
    QByteArray bytes;
    int width = 0; // as stored
    int height = 0;
    int components = 0; // 1 (grey), 3 (YCbCr or RGB) or 4 (CMYK)
    bool adobe = false; // an Adobe marker, whose CMYK components are stored inverted
};

// How the stored image is turned to be shown, numbered as in Exif (1: as stored, 6: a quarter turn
// clockwise, ...).
using Orientation = int;

// An image as the engine places it: PNG decoded to its pixels, JPEG kept as its file.
struct DecodedImage {
    Pixels pixels; // empty for a JPEG
    JpegFile jpeg; // empty for a PNG
    Orientation orientation = 1;
    int shownWidth = 0;
    int shownHeight = 0;

    int width() const { return shownWidth; }
    int height() const { return shownHeight; }
};

// Images larger than this many pixels are refused before anything is allocated for them.
inline constexpr qint64 maxImagePixels = 25'000'000;

// Null when the bytes are neither a PNG that decodes in full nor a JPEG whose headers describe an
// image and whose scan ends, or when the image has more than maxImagePixels. Decoding writes
// nothing to standard error.
// Results are kept for a few recent images (process-wide, locked), since a preview rebuilds the
// same logo over and over.
std::shared_ptr<const DecodedImage> decodeImage(const QByteArray& encoded);

} // namespace ventrale::layout
