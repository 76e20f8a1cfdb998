#include "app/preview/preview_document.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>

#include <cstring>

namespace ventrale {

namespace {

const QByteArray pdfHeader = QByteArrayLiteral("%PDF-");

// QtPdf initialises PDFium with its first document and tears it down with its last. One document
// that lives as long as the process keeps the library initialised once, instead of once per render.
void ensureRasteriserInitialised() {
    struct Keeper {
        QPdfDocument document;
        // Created by whichever render comes first; it belongs to no thread after that.
        Keeper() { document.moveToThread(nullptr); }
    };
    static Keeper keeper;
}

inline uchar onWhite(int channel, int alpha) {
    return uchar((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

} // namespace

PreviewError::PreviewError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString PreviewError::message() const {
    return QString::fromStdString(what());
}

PreviewDocument::PreviewDocument(std::unique_ptr<QBuffer> source, std::unique_ptr<QPdfDocument> document)
    : m_source(std::move(source))
    , m_document(std::move(document)) {}

PreviewDocument::PreviewDocument(PreviewDocument&&) noexcept = default;
PreviewDocument& PreviewDocument::operator=(PreviewDocument&&) noexcept = default;
PreviewDocument::~PreviewDocument() = default;

PreviewDocument PreviewDocument::open(const QByteArray& bytes, qsizetype maxBytes) {
    if (bytes.isEmpty())
        throw PreviewError(QStringLiteral("The PDF file is empty."));
    if (bytes.size() > maxBytes)
        throw PreviewError(QStringLiteral("Choose a PDF smaller than %1 MB.").arg(maxBytes / 1048576));
    if (!bytes.startsWith(pdfHeader))
        throw PreviewError(QStringLiteral("This file is not a PDF."));

    ensureRasteriserInitialised();
    auto source = std::make_unique<QBuffer>();
    source->setData(bytes);
    source->open(QIODevice::ReadOnly);
    auto document = std::make_unique<QPdfDocument>();
    // No password is ever offered: a protected PDF fails to open.
    document->load(source.get());

    // QtPdf reports a readable document without pages as a failed load, but with no error.
    const bool readableWithoutPages =
        document->pageCount() == 0 && document->error() == QPdfDocument::Error::None;
    if (document->status() != QPdfDocument::Status::Ready && !readableWithoutPages)
        throw PreviewError(
            QStringLiteral("This PDF could not be opened. It may be damaged or need a password."));

    PreviewDocument handle(std::move(source), std::move(document));
    const int pages = handle.pageCount();
    if (pages == 0) {
        handle.close();
        throw PreviewError(QStringLiteral("No pages were found in this PDF."));
    }
    if (pages > previewMaxPages) {
        handle.close();
        throw PreviewError(QStringLiteral("This PDF has %1 pages. Up to %2 pages are supported.")
                               .arg(pages)
                               .arg(previewMaxPages));
    }
    return handle;
}

int PreviewDocument::pageCount() const {
    return m_document ? m_document->pageCount() : 0;
}

QSizeF PreviewDocument::pageSize(int index) const {
    return m_document ? m_document->pagePointSize(index) : QSizeF();
}

QByteArray PreviewDocument::renderPage(int index, int width, int height) const {
    QImage drawn;
    if (m_document && width > 0 && height > 0) {
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        drawn = m_document->render(index, QSize(width, height), options);
    }
    if (drawn.isNull() || drawn.size() != QSize(width, height))
        throw PreviewError(QStringLiteral("Page %1 could not be drawn.").arg(index + 1));
    return rgbaOnWhite(drawn);
}

void PreviewDocument::close() {
    m_document.reset();
    m_source.reset();
}

QByteArray rgbaOnWhite(const QImage& bgra) {
    const QImage straight =
        bgra.format() == QImage::Format_ARGB32 ? bgra : bgra.convertToFormat(QImage::Format_ARGB32);
    const int width = straight.width();
    const int height = straight.height();
    QByteArray rgba(qsizetype(width) * height * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(rgba.data());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < width; ++x, out += 4) {
            const QRgb pixel = row[x];
            const int alpha = qAlpha(pixel);
            // Most of a page is either untouched or fully painted.
            if (alpha == 0) {
                std::memset(out, 255, 4);
                continue;
            }
            if (alpha == 255) {
                out[0] = uchar(qRed(pixel));
                out[1] = uchar(qGreen(pixel));
                out[2] = uchar(qBlue(pixel));
            } else {
                out[0] = onWhite(qRed(pixel), alpha);
                out[1] = onWhite(qGreen(pixel), alpha);
                out[2] = onWhite(qBlue(pixel), alpha);
            }
            out[3] = 255;
        }
    }
    return rgba;
}

} // namespace ventrale
