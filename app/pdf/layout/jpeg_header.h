#pragma once

#include "app/pdf/layout/image.h"

#include <QByteArray>

#include <optional>

namespace ventrale::layout {

// What a JPEG file's headers say, read without decoding it.
struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
    bool adobe = false;
    Orientation orientation = 1; // from the Exif data, 1 without any
};

// Nothing when the bytes are not a baseline, extended or progressive JPEG of one, three or four
// components whose first scan ends with the end-of-image marker.
std::optional<JpegHeader> readJpegHeader(const QByteArray& bytes);

} // namespace ventrale::layout
