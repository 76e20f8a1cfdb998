#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

namespace ventrale::layout {

// An image as the engine places it: its decoded pixels, and the bytes they were decoded from when
// the pixels show those bytes as stored (no orientation applied), so that an output that can embed
// the file itself may do so.
struct DecodedImage {
    QImage pixels;
    QByteArray source; // empty when the pixels were turned to the file's orientation

    int width() const { return pixels.width(); }
    int height() const { return pixels.height(); }
};

// Images larger than this many pixels are refused before anything is allocated for them.
inline constexpr qint64 maxImagePixels = 25'000'000;

// Null when the bytes do not decode in full to an image (PNG by libpng, anything else by Qt), or
// when it has more than maxImagePixels. Decoding writes nothing to standard error.
// Results are kept for a few recent images (process-wide, locked), since a preview rebuilds the
// same logo over and over.
std::shared_ptr<const DecodedImage> decodeImage(const QByteArray& encoded);

} // namespace ventrale::layout
