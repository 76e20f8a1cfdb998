// The rasteriser on Windows: PDFium's C API, from the "pdfium.dll" beside the program.

#include "app/preview/pdf_rasteriser.h"
#include "app/preview/pdfium_library.h"

#include <QtGlobal>

#include <mutex>
#include <utility>

namespace ventrale {

namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "PDFium's BGRA bitmap is read as Format_RGB32");

constexpr unsigned long opaqueWhite = 0xFFFFFFFFu;

// PDFium keeps state of its own across documents: one call into it at a time, from any thread.
std::mutex& pdfiumLock() {
    static std::mutex lock;
    return lock;
}

// Loaded and initialised by the first document opened in the process.
const pdfium::Library& library() {
    static const std::optional<pdfium::Library> loaded = [] {
        std::optional<pdfium::Library> library = pdfium::loadLibrary(pdfium::besideProgram());
        if (library)
            library->initLibrary();
        return library;
    }();
    if (!loaded)
        throw RasteriserUnavailable("pdfium.dll could not be loaded");
    return *loaded;
}

class PdfiumDocument final : public RasterDocument {
public:
    // PDFium reads the bytes where they are for as long as the document is open: the copy is kept.
    PdfiumDocument(const pdfium::Library& library, QByteArray bytes, pdfium::Document document)
        : m_library(library)
        , m_bytes(std::move(bytes))
        , m_document(document) {}

    ~PdfiumDocument() override {
        const std::lock_guard guard(pdfiumLock());
        m_library.closeDocument(m_document);
    }

    int pageCount() const override {
        const std::lock_guard guard(pdfiumLock());
        return m_library.getPageCount(m_document);
    }

    QSizeF pageSize(int index) const override {
        double width = 0;
        double height = 0;
        const std::lock_guard guard(pdfiumLock());
        if (!m_library.getPageSizeByIndex(m_document, index, &width, &height))
            return {};
        return {width, height};
    }

    QImage renderPage(int index, QSize pixels) override {
        if (pixels.isEmpty())
            return {};
        // PDFium draws straight into the image's memory, which is what the screen shows.
        QImage image(pixels, QImage::Format_RGB32);
        if (image.isNull())
            return {};
        const std::lock_guard guard(pdfiumLock());
        const pdfium::Page page = m_library.loadPage(m_document, index);
        if (!page)
            return {};
        const pdfium::Bitmap bitmap = m_library.bitmapCreateEx(
            pixels.width(), pixels.height(), pdfium::bitmapBgra, image.bits(), int(image.bytesPerLine()));
        if (bitmap) {
            m_library.bitmapFillRect(bitmap, 0, 0, pixels.width(), pixels.height(), opaqueWhite);
            m_library.renderPageBitmap(bitmap, page, 0, 0, pixels.width(), pixels.height(), 0,
                                       pdfium::renderAnnotations);
            // Frees PDFium's bitmap only: the pixels belong to the image.
            m_library.bitmapDestroy(bitmap);
        }
        m_library.closePage(page);
        return bitmap ? image : QImage();
    }

private:
    const pdfium::Library& m_library;
    QByteArray m_bytes;
    pdfium::Document m_document;
};

} // namespace

std::unique_ptr<RasterDocument> openRasterDocument(const QByteArray& bytes,
                                                   const PasswordCallback& password) {
    const pdfium::Library& pdf = library();
    // The document reads this copy, which it keeps.
    QByteArray kept = bytes;
    const auto load = [&pdf, &kept](const char* secret) {
        const std::lock_guard guard(pdfiumLock());
        const pdfium::Document document = pdf.loadMemDocument(kept.constData(), int(kept.size()), secret);
        return std::pair(document, document ? 0ul : pdf.getLastError());
    };
    auto [document, error] = load(nullptr);
    if (!document && error == pdfium::errorPassword && password) {
        if (const std::optional<QByteArray> given = password())
            document = load(given->constData()).first;
    }
    if (!document)
        return nullptr;
    return std::make_unique<PdfiumDocument>(pdf, std::move(kept), document);
}

} // namespace ventrale
