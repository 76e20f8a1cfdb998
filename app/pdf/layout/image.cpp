#include "app/pdf/layout/image.h"

#include "app/pdf/layout/jpeg_header.h"
#include "app/pdf/layout/recent_cache.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace ventrale::layout {

namespace {

// Logos repeat from build to build; decoded pixels are large, so the cache is bounded in bytes too.
constexpr std::size_t cacheEntries = 8;
constexpr qint64 cacheBytes = 64 * 1024 * 1024;

// PNG is read with libpng, whose errors and warnings go nowhere: a logo whose data is damaged is no
// reason to write anything anywhere.
class PngReader {
public:
    explicit PngReader(const QByteArray& bytes)
        : m_bytes(bytes)
        , m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngReader::error, &PngReader::warning)) {
        if (m_png)
            m_info = png_create_info_struct(m_png);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }

    // No samples for bytes that do not decode in full or hold more than maxImagePixels.
    Pixels read() {
        if (!m_png || !m_info || !readHeader())
            return {};
        if (qint64(m_width) * m_height > maxImagePixels)
            return {};
        Pixels pixels{int(m_width), int(m_height), m_channels, {}};
        pixels.samples = QByteArray(qsizetype(m_width) * m_height * m_channels, Qt::Uninitialized);
        if (!readRows(pixels))
            return {};
        return pixels;
    }

private:
    // Only trivially destructible state lives in the frames libpng may jump out of.
    bool readHeader() {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_set_read_fn(m_png, this, &PngReader::readData);
        png_read_info(m_png, m_info);
        const int colorType = png_get_color_type(m_png, m_info);
        const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(m_png, m_info, PNG_INFO_tRNS);
        const bool gray = !(colorType & PNG_COLOR_MASK_COLOR);
        png_set_expand(m_png);
        png_set_scale_16(m_png);
        if (gray && alpha)
            png_set_gray_to_rgb(m_png);
        png_set_interlace_handling(m_png);
        png_read_update_info(m_png, m_info);
        m_width = png_get_image_width(m_png, m_info);
        m_height = png_get_image_height(m_png, m_info);
        m_channels = alpha ? 4 : gray ? 1 : 3;
        return m_width > 0 && m_height > 0;
    }

    bool readRows(Pixels& pixels) {
        std::vector<png_bytep> rows(m_height);
        const qsizetype stride = qsizetype(m_width) * m_channels;
        for (png_uint_32 y = 0; y < m_height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(pixels.samples.data() + y * stride);
        return readImage(rows.data());
    }

    bool readImage(png_bytepp rows) {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_image(m_png, rows);
        return true;
    }

    static void readData(png_structp png, png_bytep out, png_size_t length) {
        auto* self = static_cast<PngReader*>(png_get_io_ptr(png));
        if (length > size_t(self->m_bytes.size() - self->m_offset))
            png_error(png, "truncated");
        std::memcpy(out, self->m_bytes.constData() + self->m_offset, length);
        self->m_offset += qsizetype(length);
    }
    static void error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void warning(png_structp, png_const_charp) {}

    const QByteArray& m_bytes;
    qsizetype m_offset = 0;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    png_uint_32 m_width = 0;
    png_uint_32 m_height = 0;
    int m_channels = 0;
};

bool isPng(const QByteArray& bytes) {
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

std::shared_ptr<const DecodedImage> decode(const QByteArray& encoded) {
    auto result = std::make_shared<DecodedImage>();
    if (isPng(encoded)) {
        result->pixels = PngReader(encoded).read();
        if (result->pixels.samples.isEmpty())
            return nullptr;
        result->shownWidth = result->pixels.width;
        result->shownHeight = result->pixels.height;
        return result;
    }
    const std::optional<JpegHeader> jpeg = readJpegHeader(encoded);
    if (!jpeg || qint64(jpeg->width) * jpeg->height > maxImagePixels)
        return nullptr;
    result->jpeg = {encoded, jpeg->width, jpeg->height, jpeg->components, jpeg->adobe};
    result->orientation = jpeg->orientation;
    // Orientations 5 to 8 turn the image a quarter, so that it shows as tall as it is stored wide.
    const bool quarterTurn = jpeg->orientation >= 5;
    result->shownWidth = quarterTurn ? jpeg->height : jpeg->width;
    result->shownHeight = quarterTurn ? jpeg->width : jpeg->height;
    return result;
}

} // namespace

std::shared_ptr<const DecodedImage> decodeImage(const QByteArray& encoded) {
    static RecentCache<QByteArray, std::shared_ptr<const DecodedImage>> recent(cacheEntries, cacheBytes);

    if (encoded.isEmpty())
        return nullptr;
    if (auto cached = recent.find(encoded))
        return *cached;
    auto image = decode(encoded);
    recent.insert(encoded, image, image ? image->pixels.samples.size() + image->jpeg.bytes.size() : 0);
    return image;
}

} // namespace ventrale::layout
