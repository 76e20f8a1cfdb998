#include "app/pdf/layout/jpeg_header.h"

#include <cstring>

namespace ventrale::layout {

namespace {

constexpr uint8_t startOfScan = 0xDA;
constexpr uint8_t app1 = 0xE1;
constexpr uint8_t app14 = 0xEE;
constexpr uint16_t orientationTag = 0x0112;

// The Exif orientation in an APP1 segment: a TIFF structure whose first directory may hold it.
Orientation exifOrientation(const uint8_t* segment, int length) {
    if (length < 14 || std::memcmp(segment, "Exif\0\0", 6) != 0)
        return 1;
    const uint8_t* tiff = segment + 6;
    const int size = length - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    const auto read16 = [&](int at) {
        return little ? uint32_t(tiff[at] | tiff[at + 1] << 8) : uint32_t(tiff[at] << 8 | tiff[at + 1]);
    };
    const auto read32 = [&](int at) {
        return little ? read16(at) | read16(at + 2) << 16 : read16(at) << 16 | read16(at + 2);
    };
    const uint32_t directory = read32(4);
    if (directory > uint32_t(size - 2))
        return 1;
    const uint32_t entries = read16(int(directory));
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t entry = directory + 2 + i * 12;
        if (entry + 12 > uint32_t(size))
            return 1;
        if (read16(int(entry)) == orientationTag) {
            const uint32_t value = read16(int(entry) + 8);
            return value >= 1 && value <= 8 ? Orientation(value) : 1;
        }
    }
    return 1;
}

bool isFrameHeader(uint8_t marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}

} // namespace

std::optional<JpegHeader> readJpegHeader(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return {};
    JpegHeader header;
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
        if (marker == app14 && length >= 7 && std::memcmp(segment, "Adobe", 5) == 0)
            header.adobe = true;
        if (marker == app1 && header.orientation == 1)
            header.orientation = exifOrientation(segment, length - 2);
        if (isFrameHeader(marker) && length >= 8) {
            header.height = (segment[1] << 8) | segment[2];
            header.width = (segment[3] << 8) | segment[4];
            header.components = segment[5];
        }
        if (marker == startOfScan) {
            // Entropy-coded data escapes every 0xFF it holds, so the end-of-image marker after the
            // scan is the file's own end.
            const bool ends = bytes.lastIndexOf("\xFF\xD9") > pos;
            const bool described =
                header.width > 0 && header.height > 0 &&
                (header.components == 1 || header.components == 3 || header.components == 4);
            if (!ends || !described)
                return {};
            return header;
        }
        pos += 2 + length;
    }
    return {};
}

} // namespace ventrale::layout
