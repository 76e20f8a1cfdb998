#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <stdexcept>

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

class RasterDocument;

// One open document of the rasteriser. Each render opens its own, on whatever thread it runs;
// a handle is used by one thread at a time.
class PreviewDocument {
public:
    // Checks the bytes, in order: empty, larger than maxBytes, no "%PDF-" header, unreadable, no
    // pages, more than 60 pages. Throws PreviewError with the message of the first that fails, and
    // RasteriserUnavailable when the rasteriser cannot be loaded.
    static PreviewDocument open(const QByteArray& bytes, qsizetype maxBytes = previewMaxBytes);

    PreviewDocument(PreviewDocument&&) noexcept;
    PreviewDocument& operator=(PreviewDocument&&) noexcept;
    ~PreviewDocument();

    int pageCount() const;
    // Width and height in PDF points.
    QSizeF pageSize(int index) const;
    // The whole page at exactly pixels, drawn on opaque white straight into the image the screen
    // shows (Format_RGB32). Throws PreviewError when it cannot be drawn.
    QImage renderPage(int index, QSize pixels) const;
    // Releases the rasteriser's document; the handle has no pages afterwards.
    void close();

private:
    explicit PreviewDocument(std::unique_ptr<RasterDocument> document);

    std::unique_ptr<RasterDocument> m_document;
};

} // namespace ventrale
