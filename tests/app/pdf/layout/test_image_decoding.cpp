#include "app/pdf/layout/image.h"
#include "app/pdf/layout/recent_cache.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <zlib.h>

using namespace ventrale::layout;

namespace {

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray bigEndian(quint32 v) {
    QByteArray out;
    for (int shift : {24, 16, 8, 0})
        out += char(v >> shift);
    return out;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray chunk = bigEndian(quint32(data.size()));
    const QByteArray body = QByteArray(type) + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    return chunk + body + bigEndian(quint32(crc));
}

// A white PNG of one bit per pixel, built by hand so that even a huge one stays small.
QByteArray bilevelPng(int width, int height) {
    const int rowBytes = (width + 7) / 8;
    QByteArray raw;
    raw.reserve(qsizetype(height) * (rowBytes + 1));
    for (int y = 0; y < height; ++y)
        raw += char(0) + QByteArray(rowBytes, char(0xFF));
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
             uLong(raw.size()));
    packed.resize(qsizetype(size));
    // Bit depth 1, greyscale, no interlacing.
    const QByteArray header =
        bigEndian(quint32(width)) + bigEndian(quint32(height)) + QByteArray("\x01\0\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", packed) +
           pngChunk("IEND", {});
}

QByteArray blueJpeg() {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return encode(image, "JPEG");
}

// The JPEG with an Exif segment whose first directory holds only the orientation, in either byte
// order, right after the start-of-image marker.
QByteArray withOrientation(const QByteArray& jpeg, int orientation, bool littleEndian) {
    const auto u16 = [littleEndian](int v) -> QByteArray {
        const char bytes[] = {char(littleEndian ? v & 0xFF : v >> 8), char(littleEndian ? v >> 8 : v & 0xFF)};
        return QByteArray(bytes, 2);
    };
    const auto u32 = [&u16, littleEndian](int v) -> QByteArray {
        return littleEndian ? u16(v & 0xFFFF) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xFFFF);
    };
    const QByteArray tiff = QByteArray(littleEndian ? "II" : "MM") + u16(42) + u32(8) + u16(1) + u16(0x0112) +
                            u16(3) + u32(1) + u16(orientation) + u16(0) + u32(0);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(exif.size()) + 2;
    const QByteArray segment = QByteArray("\xFF\xE1") + char(length >> 8) + char(length & 0xFF) + exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace

class TestImageDecoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badImagesAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an image") << QByteArray("hello");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        QTest::newRow("truncated PNG") << encode(image, "PNG").left(40);
        const QByteArray jpeg = encode(image, "JPEG");
        QTest::newRow("JPEG cut short in its scan") << jpeg.left(jpeg.size() - 10);
        QTest::newRow("JPEG cut short in its headers") << jpeg.left(30);
        QTest::newRow("GIF") << encode(image, "GIF");
        // A complete bi-level image: tiny as a file, 30 million pixels once decoded.
        QTest::newRow("over the pixel limit") << bilevelPng(6000, 5000);
    }

    void badImagesAreRefused() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!decodeImage(bytes));
    }

    void largeImageWithinThePixelLimitIsKept() {
        const auto decoded = decodeImage(bilevelPng(5000, 5000));
        QVERIFY(decoded);
        QCOMPARE(decoded->width(), 5000);
        QCOMPARE(decoded->height(), 5000);
        QCOMPARE(decoded->pixels.channels, 1);
        QCOMPARE(decoded->pixels.samples.size(), 5000 * 5000);
    }

    void jpegIsKeptAsItsFileAndShared() {
        const QByteArray jpeg = blueJpeg();
        const auto decoded = decodeImage(jpeg);
        QVERIFY(decoded);
        QCOMPARE(decoded->jpeg.bytes, jpeg);
        QCOMPARE(decoded->jpeg.components, 3);
        QVERIFY(decoded->pixels.samples.isEmpty());
        QCOMPARE(decoded->orientation, 1);
        QCOMPARE(QSize(decoded->width(), decoded->height()), QSize(16, 8));
        QCOMPARE(decodeImage(QByteArray(jpeg.constData(), jpeg.size())).get(), decoded.get());
    }

    void exifOrientationTurnsTheShownSize_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("littleEndian");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("as stored") << 1 << false << QSize(16, 8);
        QTest::newRow("half turn") << 3 << true << QSize(16, 8);
        QTest::newRow("quarter turn, big-endian") << 6 << false << QSize(8, 16);
        QTest::newRow("quarter turn, little-endian") << 6 << true << QSize(8, 16);
        QTest::newRow("transposed") << 5 << false << QSize(8, 16);
    }
    void exifOrientationTurnsTheShownSize() {
        QFETCH(int, orientation);
        QFETCH(bool, littleEndian);
        QFETCH(QSize, shown);
        const auto decoded = decodeImage(withOrientation(blueJpeg(), orientation, littleEndian));
        QVERIFY(decoded);
        QCOMPARE(decoded->orientation, orientation);
        QCOMPARE(QSize(decoded->width(), decoded->height()), shown);
        QCOMPARE(QSize(decoded->jpeg.width, decoded->jpeg.height), QSize(16, 8));
    }

    // Each of these is 25 million pixels once decoded: a few of them must not stay in memory.
    void hugeDecodedImagesDoNotStayCached() {
        const std::weak_ptr<const DecodedImage> first = decodeImage(bilevelPng(5000, 5000));
        QVERIFY(!first.expired());
        for (int height : {4999, 4998, 4997})
            QVERIFY(decodeImage(bilevelPng(5000, height)));
        QVERIFY(first.expired());
    }

    void recentCacheKeepsTheNewestWithinItsBounds_data() {
        QTest::addColumn<int>("maxEntries");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QList<qint64>>("sizes"); // inserted as keys 0, 1, 2, ...
        QTest::addColumn<QList<int>>("kept");
        QTest::newRow("within both bounds")
            << 3 << qint64(100) << QList<qint64>{10, 20, 30} << QList<int>{0, 1, 2};
        QTest::newRow("too many entries") << 2 << qint64(100) << QList<qint64>{1, 1, 1} << QList<int>{1, 2};
        QTest::newRow("too many bytes") << 8 << qint64(100) << QList<qint64>{60, 30, 20} << QList<int>{1, 2};
        QTest::newRow("newest alone over the bytes")
            << 8 << qint64(100) << QList<qint64>{10, 500} << QList<int>{1};
    }

    void recentCacheKeepsTheNewestWithinItsBounds() {
        QFETCH(int, maxEntries);
        QFETCH(qint64, maxBytes);
        QFETCH(QList<qint64>, sizes);
        QFETCH(QList<int>, kept);
        RecentCache<int, QString> cache(std::size_t(maxEntries), maxBytes);
        for (int key = 0; key < sizes.size(); ++key)
            cache.insert(key, QString::number(key), sizes.at(key));
        QCOMPARE(cache.size(), std::size_t(kept.size()));
        for (int key = 0; key < sizes.size(); ++key) {
            const std::optional<QString> value = cache.find(key);
            QCOMPARE(value.has_value(), kept.contains(key));
            if (value)
                QCOMPARE(*value, QString::number(key));
        }
    }
};

QTEST_GUILESS_MAIN(TestImageDecoding)
#include "test_image_decoding.moc"
