#include "app/preview/preview_document.h"

#include "pdf_fixtures.h"

#include <QFile>
#include <QTest>
#include <QtConcurrent>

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

struct Rgba {
    int r, g, b, a;
};

Rgba pixelAt(const QByteArray& rgba, int width, int x, int y) {
    const auto* p = reinterpret_cast<const uchar*>(rgba.constData()) + (qsizetype(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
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

    void rendersRgbaOnWhite() {
        const PreviewDocument document =
            PreviewDocument::open(fixtures::makePdf(1, QSizeF(595, 842), Qt::red));
        const int width = 119, height = 168;
        const QByteArray rgba = document.renderPage(0, width, height);
        QCOMPARE(rgba.size(), qsizetype(width) * height * 4);

        const Rgba painted = pixelAt(rgba, width, 10, 10);
        QCOMPARE(painted.r, 255);
        QCOMPARE(painted.g, 0);
        QCOMPARE(painted.b, 0);
        QCOMPARE(painted.a, 255);
        // The unpainted part of the page comes out of the rasteriser transparent.
        const Rgba blank = pixelAt(rgba, width, width - 5, height - 5);
        QCOMPARE(blank.r, 255);
        QCOMPARE(blank.g, 255);
        QCOMPARE(blank.b, 255);
        QCOMPARE(blank.a, 255);
    }

    void renderFailureNamesThePage() {
        PreviewDocument document = PreviewDocument::open(fixtures::makePdf(2));
        QVERIFY_THROWS_EXCEPTION(PreviewError, document.renderPage(5, 10, 10));
        try {
            document.renderPage(2, 10, 10);
            QFAIL("a page past the end was drawn");
        } catch (const PreviewError& error) {
            QCOMPARE(error.message(), QStringLiteral("Page 3 could not be drawn."));
        }
        document.close();
        QCOMPARE(document.pageCount(), 0);
        QVERIFY_THROWS_EXCEPTION(PreviewError, document.renderPage(0, 10, 10));
    }

    void rgbaOnWhite_data() {
        QTest::addColumn<QByteArray>("bgra");
        QTest::addColumn<QByteArray>("rgba");
        QTest::newRow("opaque pixel swaps blue and red")
            << QByteArray("\x0a\x14\x1e\xff", 4) << QByteArray("\x1e\x14\x0a\xff", 4);
        QTest::newRow("transparent is white") << QByteArray(4, '\0') << QByteArray(4, '\xff');
        QTest::newRow("half-transparent red over white")
            << QByteArray("\x00\x00\xff\x80", 4) << QByteArray("\xff\x7f\x7f\xff", 4);
    }
    void rgbaOnWhite() {
        QFETCH(QByteArray, bgra);
        QFETCH(QByteArray, rgba);
        if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
            QSKIP("the fixture spells out little-endian ARGB32 bytes");
        // Two pixels, so the row loop is exercised beyond its first step.
        const QByteArray twoPixels = bgra + bgra;
        const QImage image(reinterpret_cast<const uchar*>(twoPixels.constData()), 2, 1, 8,
                           QImage::Format_ARGB32);
        QCOMPARE(ventrale::rgbaOnWhite(image), rgba + rgba);
    }

    void rendersOnSeveralThreadsAtOnce() {
        const QByteArray pdf = fixtures::makePdf(3, QSizeF(595, 842), Qt::darkGreen);
        const auto renderAll = [pdf](int) {
            const PreviewDocument document = PreviewDocument::open(pdf);
            QByteArray all;
            for (int page = 0; page < document.pageCount(); ++page)
                all += document.renderPage(page, 200, 283);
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
