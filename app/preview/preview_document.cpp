/*
 * Puts a move-only handle around the rasteriser's document and turns failures to open or draw into
 * PreviewError messages fit for the user. Opening goes from cheap to costly: the bytes are checked
 * first, then parsed, then the pages are counted. A handle that was closed or moved from holds no
 * document: it counts 0 pages, gives empty sizes and throws when asked to draw.
 */
#include "app/preview/preview_document.h"

#include "app/preview/pdf_rasteriser.h"

namespace ventrale {

namespace {

const QByteArray pdfHeader = QByteArrayLiteral("%PDF-");

} // namespace

PreviewError::PreviewError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString PreviewError::message() const {
    return QString::fromStdString(what());
}

PreviewDocument::PreviewDocument(std::unique_ptr<RasterDocument> document)
    : m_document(std::move(document)) {}

// Defaulted here because deleting a RasterDocument needs the complete type, which the header only
// declares.
PreviewDocument::PreviewDocument(PreviewDocument&&) noexcept = default;
PreviewDocument& PreviewDocument::operator=(PreviewDocument&&) noexcept = default;
PreviewDocument::~PreviewDocument() = default;

PreviewDocument PreviewDocument::open(const QByteArray& bytes, qsizetype maxBytes) {
    if (bytes.isEmpty())
        throw PreviewError(QStringLiteral("The PDF file is empty."));
    // Exactly maxBytes still passes. The default of 67108864 reads as 64 MB in the message.
    if (bytes.size() > maxBytes)
        throw PreviewError(QStringLiteral("Choose a PDF smaller than %1 MB.").arg(maxBytes / 1048576));
    if (!bytes.startsWith(pdfHeader))
        throw PreviewError(QStringLiteral("This file is not a PDF."));

    // No password is ever offered: a protected PDF does not open.
    std::unique_ptr<RasterDocument> document = openRasterDocument(bytes, [] { return std::nullopt; });
    if (!document)
        throw PreviewError(
            QStringLiteral("This PDF could not be opened. It may be damaged or need a password."));

    // From here the handle owns the document, so leaving by an exception closes it too.
    PreviewDocument handle(std::move(document));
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
    return m_document ? m_document->pageSize(index) : QSizeF();
}

QImage PreviewDocument::renderPage(int index, QSize pixels) const {
    QImage drawn;
    // A request that fails these tests never reaches the rasteriser; drawn stays null and ends in
    // the throw below.
    if (m_document && index >= 0 && index < m_document->pageCount() && !pixels.isEmpty())
        drawn = m_document->renderPage(index, pixels);
    // A bitmap of another size counts as a failure, so callers can rely on getting the size they
    // asked for. Indexes start at 0 but the message counts from 1: index 0 is "Page 1".
    if (drawn.isNull() || drawn.size() != pixels)
        throw PreviewError(QStringLiteral("Page %1 could not be drawn.").arg(index + 1));
    return drawn;
}

void PreviewDocument::close() {
    m_document.reset();
}

} // namespace ventrale
