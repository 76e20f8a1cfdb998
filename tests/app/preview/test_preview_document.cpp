#include "app/preview/on_white.h"
#include "app/preview/preview_document.h"

#include "pdf_fixtures.h"

#include <QFile>
#include <QTest>
#include <QtConcurrent>

#include <cstring>

using namespace ventrale;

namespace {

QString openFailure(const QByteArray& bytes, qsizetype maxBytes = previewMaxBytes) {
    try {
        PreviewDocument::open(bytes, maxBytes);
    } catch (const PreviewError& error) {
        return error.message();
    }
    return {};
}

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(VENTRALE_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of one pixel as they lie in memory.
QByteArray bytesAt(const QImage& image, int x, int y) {
    return QByteArray(reinterpret_cast<const char*>(image.constScanLine(y)) + x * 4, 4);
}

} // namespace

class TestPreviewDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openRefuses_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("maxBytes");
        QTest::addColumn<QString>("message");

        const qsizetype max = previewMaxBytes;
        QTest::newRow("empty") << QByteArray() << max << "The PDF file is empty.";
        QTest::newRow("one byte over 64 MiB")
            << (QByteArray("%PDF-") + QByteArray(max - 4, ' ')) << max << "Choose a PDF smaller than 64 MB.";
        // Exactly 64 MiB passes the size check and is refused by the next one.
        QTest::newRow("exactly 64 MiB") << QByteArray(max, 'x') << max << "This file is not a PDF.";
        QTest::newRow("size checked before the header")
            << QByteArray(2 * 1048576, 'x') << qsizetype(1048576) << "Choose a PDF smaller than 1 MB.";
        QTest::newRow("shorter than the header") << QByteArray("%PDF") << max << "This file is not a PDF.";
        QTest::newRow("other format") << QByteArray("<html></html>") << max << "This file is not a PDF.";
        QTest::newRow("header only") << QByteArray("%PDF-1.7\nthis is not a document\n") << max
                                     << "This PDF could not be opened. It may be damaged or need a password.";
        QTest::newRow("needs a password")
            << fixture(QStringLiteral("password-protected.pdf")) << max
            << "This PDF could not be opened. It may be damaged or need a password.";
        QTest::newRow("no pages") << fixtures::makePdfWithoutPages() << max
                                  << "No pages were found in this PDF.";
        QTest::newRow("61 pages") << fixtures::makePdf(61) << max
                                  << "This PDF has 61 pages. Up to 60 pages are supported.";
    }
    void openRefuses() {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, maxBytes);
        QFETCH(QString, message);
        QCOMPARE(openFailure(bytes, maxBytes), message);
    }

    void sizeLimitIsInclusive() {
        const QByteArray pdf = fixtures::makePdf(1);
        QCOMPARE(PreviewDocument::open(pdf, pdf.size()).pageCount(), 1);
        QCOMPARE(openFailure(pdf, pdf.size() - 1), QStringLiteral("Choose a PDF smaller than 0 MB."));
    }

    void opensUpToSixtyPages() { QCOMPARE(PreviewDocument::open(fixtures::makePdf(60)).pageCount(), 60); }

    void pageSizesInPoints() {
        const PreviewDocument document = PreviewDocument::open(fixtures::makePdf(2, QSizeF(612, 792)));
        QCOMPARE(document.pageCount(), 2);
        QCOMPARE(document.pageSize(1).toSize(), QSize(612, 792));
    }

    // Drawn on white into the image the screen shows: blue, green, red, alpha in memory.
    void rendersOnWhiteIntoTheScreensBitmap() {
        if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
            QSKIP("the expected bytes are spelt out in little-endian order");
        const PreviewDocument document =
            PreviewDocument::open(fixtures::makePdf(1, QSizeF(595, 842), Qt::red));
        const QSize pixels(119, 168);
        const QImage page = document.renderPage(0, pixels);
        QCOMPARE(page.size(), pixels);
        QCOMPARE(page.format(), QImage::Format_RGB32);
        QCOMPARE(bytesAt(page, 10, 10), QByteArray("\x00\x00\xff\xff", 4));
        // The unpainted part of the page.
        QCOMPARE(bytesAt(page, pixels.width() - 5, pixels.height() - 5), QByteArray(4, '\xff'));
    }

    void renderFailureNamesThePage() {
        PreviewDocument document = PreviewDocument::open(fixtures::makePdf(2));
        QVERIFY_THROWS_EXCEPTION(PreviewError, document.renderPage(5, QSize(10, 10)));
        QVERIFY_THROWS_EXCEPTION(PreviewError, document.renderPage(-1, QSize(10, 10)));
        try {
            document.renderPage(2, QSize(10, 10));
            QFAIL("a page past the end was drawn");
        } catch (const PreviewError& error) {
            QCOMPARE(error.message(), QStringLiteral("Page 3 could not be drawn."));
        }
        document.close();
        QCOMPARE(document.pageCount(), 0);
        QVERIFY_THROWS_EXCEPTION(PreviewError, document.renderPage(0, QSize(10, 10)));
    }

    // The rasteriser on Linux draws on transparent; its pages are laid on white where they lie.
    void layOnWhite_data() {
        QTest::addColumn<QByteArray>("drawn");
        QTest::addColumn<QByteArray>("onWhite");
        QTest::newRow("opaque pixel kept")
            << QByteArray("\x0a\x14\x1e\xff", 4) << QByteArray("\x0a\x14\x1e\xff", 4);
        QTest::newRow("transparent is white") << QByteArray(4, '\0') << QByteArray(4, '\xff');
        QTest::newRow("half-transparent red over white")
            << QByteArray("\x00\x00\xff\x80", 4) << QByteArray("\x7f\x7f\xff\xff", 4);
        QTest::newRow("faint black over white")
            << QByteArray("\x00\x00\x00\x01", 4) << QByteArray("\xfe\xfe\xfe\xff", 4);
    }
    void layOnWhite() {
        QFETCH(QByteArray, drawn);
        QFETCH(QByteArray, onWhite);
        if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
            QSKIP("the fixture spells out little-endian ARGB32 bytes");
        // Two rows of three pixels: the loops go beyond their first step, pixels go in pairs
        // and one is left over at the end of a row.
        QImage image(3, 2, QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                std::memcpy(image.scanLine(y) + x * 4, drawn.constData(), 4);
        const uchar* before = image.constBits();
        ventrale::layOnWhite(image);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QVERIFY(image.constBits() == before); // in place
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(bytesAt(image, x, y), onWhite);
    }

    void rendersOnSeveralThreadsAtOnce() {
        const QByteArray pdf = fixtures::makePdf(3, QSizeF(595, 842), Qt::darkGreen);
        const auto renderAll = [pdf](int) {
            const PreviewDocument document = PreviewDocument::open(pdf);
            QByteArray all;
            for (int page = 0; page < document.pageCount(); ++page) {
                const QImage image = document.renderPage(page, QSize(200, 283));
                all += QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
            }
            return all;
        };
        const QByteArray expected = renderAll(0);
        const QList<QByteArray> results =
            QtConcurrent::blockingMapped(QList<int>{1, 2, 3, 4, 5, 6, 7, 8}, renderAll);
        for (const QByteArray& result : results)
            QVERIFY(result == expected);
    }
};

QTEST_MAIN(TestPreviewDocument)
#include "test_preview_document.moc"
