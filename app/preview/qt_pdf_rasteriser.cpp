// The rasteriser on Linux: QtPdf, with PDFium inside.

#include "app/preview/on_white.h"
#include "app/preview/pdf_rasteriser.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>

namespace ventrale {

namespace {

// QtPdf initialises PDFium with its first document and tears it down with its last. One document
// that lives as long as the process keeps the library initialised once, instead of once per render.
void ensureInitialised() {
    struct Keeper {
        QPdfDocument document;
        // Created by whichever render comes first; it belongs to no thread after that.
        Keeper() { document.moveToThread(nullptr); }
    };
    static Keeper keeper;
}

class QtPdfDocument final : public RasterDocument {
public:
    explicit QtPdfDocument(const QByteArray& bytes) {
        m_source.setData(bytes);
        m_source.open(QIODevice::ReadOnly);
    }

    // Whether the document could be read; one without pages counts as read.
    bool load(const PasswordCallback& password) {
        m_document.load(&m_source);
        if (m_document.error() == QPdfDocument::Error::IncorrectPassword && password) {
            if (const std::optional<QByteArray> given = password()) {
                m_document.setPassword(QString::fromUtf8(*given));
                m_document.load(&m_source);
            }
        }
        // QtPdf reports a readable document without pages as a failed load, but with no error.
        const bool readableWithoutPages =
            m_document.pageCount() == 0 && m_document.error() == QPdfDocument::Error::None;
        return m_document.status() == QPdfDocument::Status::Ready || readableWithoutPages;
    }

    int pageCount() const override { return m_document.pageCount(); }

    QSizeF pageSize(int index) const override { return m_document.pagePointSize(index); }

    QImage renderPage(int index, QSize pixels) override {
        if (index < 0 || index >= pageCount() || pixels.isEmpty())
            return {};
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        // QtPdf draws on a transparent bitmap of its own; it is laid on white where it lies.
        QImage drawn = m_document.render(index, pixels, options);
        if (drawn.isNull() || drawn.size() != pixels)
            return {};
        layOnWhite(drawn);
        return drawn;
    }

private:
    QBuffer m_source;
    QPdfDocument m_document;
};

} // namespace

std::unique_ptr<RasterDocument> openRasterDocument(const QByteArray& bytes,
                                                   const PasswordCallback& password) {
    ensureInitialised();
    auto document = std::make_unique<QtPdfDocument>(bytes);
    if (!document->load(password))
        return nullptr;
    return document;
}

} // namespace ventrale
