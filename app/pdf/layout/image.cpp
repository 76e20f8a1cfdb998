#include "app/pdf/layout/image.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace ventrale::layout {

namespace {

constexpr std::size_t cacheLimit = 8;

// PNG is read with libpng directly: the reader Qt uses prints libpng's errors on standard error,
// and a logo whose data is damaged is no reason to write anything anywhere.
class PngReader {
public:
    explicit PngReader(const QByteArray& bytes)
        : bytes_(bytes)
        , png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngReader::error, &PngReader::warning)) {
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }

    // A null image for bytes that do not decode in full or hold more than maxImagePixels.
    QImage read() {
        if (!png_ || !info_ || !readHeader())
            return {};
        if (qint64(width_) * height_ > maxImagePixels)
            return {};
        QImage image(int(width_), int(height_), format_);
        if (image.isNull() || !readRows(image))
            return {};
        return image;
    }

private:
    // Only trivially destructible state lives in the frames libpng may jump out of.
    bool readHeader() {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_set_read_fn(png_, this, &PngReader::readData);
        png_read_info(png_, info_);
        const int colorType = png_get_color_type(png_, info_);
        const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png_, info_, PNG_INFO_tRNS);
        const bool gray = !(colorType & PNG_COLOR_MASK_COLOR);
        png_set_expand(png_);
        png_set_scale_16(png_);
        if (gray && alpha)
            png_set_gray_to_rgb(png_);
        png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        width_ = png_get_image_width(png_, info_);
        height_ = png_get_image_height(png_, info_);
        format_ = alpha ? QImage::Format_RGBA8888 : gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
        return width_ > 0 && height_ > 0;
    }

    bool readRows(QImage& image) {
        std::vector<png_bytep> rows(height_);
        for (png_uint_32 y = 0; y < height_; ++y)
            rows[y] = image.scanLine(int(y));
        return readImage(rows.data());
    }

    bool readImage(png_bytepp rows) {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_read_image(png_, rows);
        return true;
    }

    static void readData(png_structp png, png_bytep out, png_size_t length) {
        auto* self = static_cast<PngReader*>(png_get_io_ptr(png));
        if (length > size_t(self->bytes_.size() - self->offset_))
            png_error(png, "truncated");
        std::memcpy(out, self->bytes_.constData() + self->offset_, length);
        self->offset_ += qsizetype(length);
    }
    static void error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void warning(png_structp, png_const_charp) {}

    const QByteArray& bytes_;
    qsizetype offset_ = 0;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    png_uint_32 width_ = 0;
    png_uint_32 height_ = 0;
    QImage::Format format_ = QImage::Format_Invalid;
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
    struct Entry {
        QByteArray encoded;
        std::shared_ptr<const DecodedImage> image;
    };
    static std::mutex mutex;
    static std::deque<Entry> recent;

    if (encoded.isEmpty())
        return nullptr;
    {
        std::lock_guard lock(mutex);
        for (const Entry& entry : recent) {
            if (entry.encoded == encoded)
                return entry.image;
        }
    }
    auto image = decode(encoded);
    std::lock_guard lock(mutex);
    recent.push_front({encoded, image});
    if (recent.size() > cacheLimit)
        recent.pop_back();
    return image;
}

} // namespace ventrale::layout
