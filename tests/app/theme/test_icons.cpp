#include "app/theme/icons.h"
#include "tests/app/theme/styled_test_main.h"

#include <QDir>
#include <QtTest>

#ifdef VENTRALE_COMPARE_WITH_QT_SVG
#include <QSvgRenderer>
#endif

using namespace ventrale;

class TestIcons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rendersAtDevicePixels_data();
    void rendersAtDevicePixels();
    void unknownNameIsNull();
    void everyCommittedIconIsDrawn();
#ifdef VENTRALE_COMPARE_WITH_QT_SVG
    void drawnAsQtSvgDrawsIt_data();
    void drawnAsQtSvgDrawsIt();
#endif
    void applicationIconComesInEveryRenderedSize();
};

void TestIcons::rendersAtDevicePixels_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
}

void TestIcons::rendersAtDevicePixels() {
    QFETCH(qreal, ratio);
    const QColor tint(0x0d, 0x1d, 0x23);
    const QPixmap pixmap = themedIcon("save", tint).pixmap(QSize(24, 24), ratio);
    // Rendered for the device, not scaled up from a 24 px bitmap.
    QCOMPARE(pixmap.size(), (QSizeF(24, 24) * ratio).toSize());
    QCOMPARE(pixmap.devicePixelRatio(), ratio);

    const QImage image = pixmap.toImage();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255) {
                ++opaque;
                QCOMPARE(c.rgb(), tint.rgb()); // every solid pixel carries the tint
            }
        }
    QVERIFY(opaque > image.width()); // the glyph is there
}

void TestIcons::unknownNameIsNull() {
    QVERIFY(themedIcon("no_such_icon", Qt::black).isNull());
}

QStringList committedIcons() {
    QStringList names;
    for (const QString& file : QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")}))
        names.append(file.chopped(4));
    return names;
}

void TestIcons::everyCommittedIconIsDrawn() {
    const QStringList names = committedIcons();
    QVERIFY(names.size() >= 20);
    for (const QString& name : names) {
        const QIcon icon = themedIcon(name, Qt::black);
        QVERIFY2(!icon.isNull(), qPrintable(name));
        const QImage image = icon.pixmap(QSize(24, 24), 1.0).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixelColor(x, y).alpha() > 128;
        // A glyph covers a part of its box (three dots the least), never nothing and never all of it.
        QVERIFY2(inked >= 8 && inked < 24 * 24 * 3 / 4,
                 qPrintable(name + QStringLiteral(": ") + QString::number(inked)));
    }
}

#ifdef VENTRALE_COMPARE_WITH_QT_SVG
void TestIcons::drawnAsQtSvgDrawsIt_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("side");
    for (const QString& name : committedIcons())
        for (const int side : {20, 36, 48})
            QTest::addRow("%s %d", qPrintable(name), side) << name << side;
}

// The program draws the committed SVGs itself (the Windows build has no Qt Svg); where Qt Svg is
// at hand, its rendering of the same file is the reference.
void TestIcons::drawnAsQtSvgDrawsIt() {
    QFETCH(QString, name);
    QFETCH(int, side);
    QImage reference(side, side, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::transparent);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"))
            .render(&painter, QRectF(0, 0, side, side));
    }
    const QImage ours = themedIcon(name, Qt::black)
                            .pixmap(QSize(side, side), 1.0)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(ours.size(), reference.size());
    long total = 0;
    int worst = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int difference = std::abs(qAlpha(ours.pixel(x, y)) - qAlpha(reference.pixel(x, y)));
            total += difference;
            worst = std::max(worst, difference);
        }
    QVERIFY2(worst <= 8 && total <= side * side / 8,
             qPrintable(QStringLiteral("worst %1, total %2").arg(worst).arg(total)));
}
#endif

void TestIcons::applicationIconComesInEveryRenderedSize() {
    const QIcon icon = applicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
        // Each size is there to draw, and is not empty.
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        QVERIFY(image.pixelColor(side / 2, side / 2).alpha() > 0);
    }
}

VENTRALE_STYLED_TEST_MAIN(TestIcons)

#include "test_icons.moc"
