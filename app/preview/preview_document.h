#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <stdexcept>

class QBuffer;
class QPdfDocument;

namespace ventrale {

// The largest PDF the preview opens, and the most pages it shows.
inline constexpr qsizetype previewMaxBytes = 67108864;
inline constexpr int previewMaxPages = 60;

// Why a PDF could not be opened or a page could not be drawn; the message is shown as written.
class PreviewError : public std::runtime_error {
public:
    explicit PreviewError(const QString& message);
    QString message() const;
};

// One open document of the rasteriser. Each render opens its own, on whatever thread it runs;
// a handle is used by one thread at a time.
class PreviewDocument {
public:
    // Checks the bytes, in order: empty, larger than maxBytes, no "%PDF-" header, unreadable, no
    // pages, more than 60 pages. Throws PreviewError with the message of the first that fails.
    static PreviewDocument open(const QByteArray& bytes, qsizetype maxBytes = previewMaxBytes);

    PreviewDocument(PreviewDocument&&) noexcept;
    PreviewDocument& operator=(PreviewDocument&&) noexcept;
    ~PreviewDocument();

    int pageCount() const;
    // Width and height in PDF points.
    QSizeF pageSize(int index) const;
    // The whole page at width x height pixels: exactly width * height * 4 bytes of 8-bit RGBA on
    // opaque white, rows top to bottom without padding. Throws PreviewError when it cannot be drawn.
    QByteArray renderPage(int index, int width, int height) const;
    // Releases the rasteriser's document; the handle has no pages afterwards.
    void close();

private:
    PreviewDocument(std::unique_ptr<QBuffer> source, std::unique_ptr<QPdfDocument> document);

    std::unique_ptr<QBuffer> m_source;
    std::unique_ptr<QPdfDocument> m_document;
};

// The rasteriser draws straight (non-premultiplied) blue-green-red-alpha pixels on a transparent
// background; this lays them on opaque white and writes red-green-blue-alpha bytes.
QByteArray rgbaOnWhite(const QImage& bgra);

} // namespace ventrale
