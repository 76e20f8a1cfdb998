#include "app/theme/svg_path.h"

#include <QtTest>

using namespace ventrale;

namespace {

QByteArray drawing(const QByteArray& pathData) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 -960 960 "
           "960\"><path d=\"" +
           pathData + "\"/></svg>";
}

QList<QPointF> points(const QPainterPath& path) {
    QList<QPointF> result;
    for (int i = 0; i < path.elementCount(); ++i)
        result.append(path.elementAt(i));
    return result;
}

} // namespace

class TestSvgPath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsEveryCommand_data();
    void readsEveryCommand();
    void refusesWhatItCannotDraw_data();
    void refusesWhatItCannotDraw();
    void readsTheViewBox();
};

void TestSvgPath::readsEveryCommand_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<QPointF>>("expected");
    using P = QPointF;
    QTest::newRow("absolute lines, closed")
        << QByteArray("M450-450H200v-60h250Z")
        << QList<QPointF>{P(450, -450), P(200, -450), P(200, -510), P(450, -510), P(450, -450)};
    QTest::newRow("compact numbers") << QByteArray("M.5.5l10-.5e1 1,1")
                                     << QList<QPointF>{P(0.5, 0.5), P(10.5, -4.5), P(11.5, -3.5)};
    QTest::newRow("a move's further pairs are lines")
        << QByteArray("m10 10 5 5 5-5") << QList<QPointF>{P(10, 10), P(15, 15), P(20, 10)};
    QTest::newRow("relative move after a close starts from the subpath's start")
        << QByteArray("M100-100h50zm10 10h5")
        << QList<QPointF>{P(100, -100), P(150, -100), P(100, -100), P(110, -90), P(115, -90)};
    // A quadratic curve is held by QPainterPath as its cubic equivalent: control points at two
    // thirds of the way to the quadratic's control point.
    QTest::newRow("quadratic, then its smooth continuation")
        << QByteArray("M0 0Q30 30 60 0T120 0")
        << QList<QPointF>{P(0, 0), P(20, 20), P(40, 20), P(60, 0), P(80, -20), P(100, -20), P(120, 0)};
    QTest::newRow("smooth continuation with no curve before uses the current point")
        << QByteArray("M0 0t60 0") << QList<QPointF>{P(0, 0), P(0, 0), P(20, 0), P(60, 0)};
}

void TestSvgPath::readsEveryCommand() {
    QFETCH(QByteArray, data);
    QFETCH(QList<QPointF>, expected);
    const std::optional<SvgShape> shape = readSvgShape(drawing(data));
    QVERIFY(shape);
    const QList<QPointF> actual = points(shape->outline);
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2((actual[i] - expected[i]).manhattanLength() < 1e-9,
                 qPrintable(QStringLiteral("point %1: %2,%3").arg(i).arg(actual[i].x()).arg(actual[i].y())));
    QCOMPARE(shape->outline.fillRule(), Qt::WindingFill);
}

void TestSvgPath::refusesWhatItCannotDraw_data() {
    QTest::addColumn<QByteArray>("svg");
    QTest::newRow("arc") << drawing("M0 0A10 10 0 0 1 20 20Z");
    QTest::newRow("cubic") << drawing("M0 0C1 1 2 2 3 3Z");
    QTest::newRow("number missing") << drawing("M0 0L10Z");
    QTest::newRow("numbers before any command") << drawing("10 10L20 20");
    QTest::newRow("numbers after a close") << drawing("M0 0L1 1Z 5 5");
    QTest::newRow("bare sign") << drawing("M0 -L1 1");
    QTest::newRow("exponent without digits") << drawing("M1e 0");
    QTest::newRow("no path") << QByteArray("<svg viewBox=\"0 0 24 24\"></svg>");
    QTest::newRow("no viewBox") << QByteArray("<svg><path d=\"M0 0h1v1z\"/></svg>");
    QTest::newRow("empty viewBox") << QByteArray("<svg viewBox=\"0 0 0 24\"><path d=\"M0 0h1v1z\"/></svg>");
    QTest::newRow("not a drawing") << QByteArray("PNG");
}

void TestSvgPath::refusesWhatItCannotDraw() {
    QFETCH(QByteArray, svg);
    QVERIFY(!readSvgShape(svg));
}

void TestSvgPath::readsTheViewBox() {
    const std::optional<SvgShape> shape =
        readSvgShape("<svg width=\"24\" viewBox=\"0, -960 960,960\"><path d=\"M0-960h960v960z\"/></svg>");
    QVERIFY(shape);
    QCOMPARE(shape->viewBox, QRectF(0, -960, 960, 960));
}

QTEST_GUILESS_MAIN(TestSvgPath)

#include "test_svg_path.moc"
