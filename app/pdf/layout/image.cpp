#include "app/pdf/layout/image.h"

#include "app/pdf/layout/recent_cache.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace ventrale::layout {

namespace {

// Logos repeat from build to build; decoded pixels are large, so the cache is bounded in bytes too.
constexpr std::size_t cacheEntries = 8;
constexpr qint64 cacheBytes = 64 * 1024 * 1024;

// PNG is read with libpng directly: the reader Qt uses prints libpng's errors on standard error,
// and a logo whose data is damaged is no reason to write anything anywhere.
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

    // A null image for bytes that do not decode in full or hold more than maxImagePixels.
    QImage read() {
        if (!m_png || !m_info || !readHeader())
            return {};
        if (qint64(m_width) * m_height > maxImagePixels)
            return {};
        QImage image(int(m_width), int(m_height), m_format);
        if (image.isNull() || !readRows(image))
            return {};
        return image;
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
        m_format = alpha ? QImage::Format_RGBA8888 : gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
        return m_width > 0 && m_height > 0;
    }

    bool readRows(QImage& image) {
        std::vector<png_bytep> rows(m_height);
        for (png_uint_32 y = 0; y < m_height; ++y)
            rows[y] = image.scanLine(int(y));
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
    QImage::Format m_format = QImage::Format_Invalid;
};

bool isPng(const QByteArray& bytes) {
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

// Qt's image plug-ins report damaged data through these categories; the image is judged by what
// it decodes to, so their messages are not wanted.
void silenceImageReaders() {
    static std::once_flag once;
    std::call_once(once, [] {
        static QLoggingCategory::CategoryFilter previous =
            QLoggingCategory::installFilter([](QLoggingCategory* c) {
                if (previous)
                    previous(c);
                if (qstrncmp(c->categoryName(), "qt.gui.imageio", 14) == 0) {
                    c->setEnabled(QtInfoMsg, false);
                    c->setEnabled(QtWarningMsg, false);
                    c->setEnabled(QtCriticalMsg, false);
                }
            });
    });
}

QImage readImage(const QByteArray& encoded, QImageReader& reader) {
    if (isPng(encoded))
        return PngReader(encoded).read();
    silenceImageReaders();
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxImagePixels)
        return {};
    return reader.read();
}

std::shared_ptr<const DecodedImage> decode(const QByteArray& encoded) {
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = readImage(encoded, reader);
    if (image.isNull() || qint64(image.width()) * image.height() > maxImagePixels)
        return nullptr;
    auto result = std::make_shared<DecodedImage>();
    result->pixels = std::move(image);
    if (reader.transformation() == QImageIOHandler::TransformationNone)
        result->source = encoded;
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
    recent.insert(encoded, image, image ? image->pixels.sizeInBytes() : 0);
    return image;
}

} // namespace ventrale::layout
