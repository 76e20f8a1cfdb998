// The loader of pdfium.dll and the rasteriser over it, against a stand-in library: run under wine.
// Built twice: beside a stand-in pdfium.dll, and in a folder without one.

#include "app/preview/page_renderer.h"
#include "app/preview/pdfium_library.h"
#include "app/preview/preview_document.h"

#include <QTest>

#include <windows.h>

using namespace ventrale;

namespace {

std::wstring inProgramFolder(const wchar_t* name) {
    const std::wstring pdfium = pdfium::besideProgram();
    return pdfium.substr(0, pdfium.size() - std::wstring(L"pdfium.dll").size()) + name;
}

const QByteArray somePdf = QByteArrayLiteral("%PDF-1.7\n% the stand-in reads no further\n");

} // namespace

class TestPdfiumLibrary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void besideTheProgram() {
        const std::wstring path = pdfium::besideProgram();
        QVERIFY(path.size() > 11);
        QVERIFY(path.find(L':') != std::wstring::npos); // a full path, not a name for the search path
        QVERIFY(path.ends_with(L"\\pdfium.dll"));
    }

    void refusesAMissingLibrary() {
        QVERIFY(!pdfium::loadLibrary(inProgramFolder(L"no-such-library.dll")));
        QVERIFY(!pdfium::loadLibrary({}));
    }

#if VENTRALE_PDFIUM_BESIDE
    void refusesALibraryLackingAFunction() {
        const std::wstring incomplete = inProgramFolder(L"pdfium-without-render.dll");
        QVERIFY(GetFileAttributesW(incomplete.c_str()) != INVALID_FILE_ATTRIBUTES);
        QVERIFY(!pdfium::loadLibrary(incomplete));
        QVERIFY(pdfium::loadLibrary(pdfium::besideProgram()));
    }

    // Our bitmap is what the library draws into: filled white, then drawn, with PDFium's stride.
    void drawsIntoTheScreensBitmap() {
        const PreviewDocument document = PreviewDocument::open(somePdf);
        QCOMPARE(document.pageCount(), 2);
        QCOMPARE(document.pageSize(1), QSizeF(595, 842));
        const QImage page = document.renderPage(1, QSize(7, 5));
        QCOMPARE(page.format(), QImage::Format_RGB32);
        QCOMPARE(page.size(), QSize(7, 5));
        for (int y = 0; y < 5; ++y) {
            QCOMPARE(page.pixel(0, y), qRgb(0, 0, 255));
            QCOMPARE(page.pixel(6, y), qRgb(255, 255, 255));
        }
        QVERIFY_THROWS_EXCEPTION(PreviewError, document.renderPage(2, QSize(7, 5)));
    }

    void protectedDocumentDoesNotOpen() {
        try {
            PreviewDocument::open(somePdf + "/Encrypt");
            QFAIL("a document asking for a password opened");
        } catch (const PreviewError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("This PDF could not be opened. It may be damaged or need a password."));
        }
    }
#else
    void missingLibraryIsReportedByTheRender() {
        RenderRequest request;
        request.bytes = std::make_shared<const QByteArray>(somePdf);
        request.pageWidth = 100;
        const std::optional<RenderedPages> rendered = renderPages(request);
        QVERIFY(rendered);
        QVERIFY(rendered->rasteriserUnavailable);
        QVERIFY(rendered->images.empty());
    }
#endif
};

QTEST_GUILESS_MAIN(TestPdfiumLibrary)
#include "test_pdfium_library.moc"
