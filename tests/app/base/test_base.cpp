#include "app/base/number_text.h"
#include "app/base/text.h"
#include "app/base/translate.h"

#include <QTest>

#include <limits>

using namespace ventrale;

class TestBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("whole") << 850.0 << "850";
        QTest::newRow("fraction") << 2.5 << "2.5";
        QTest::newRow("sum with float error") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("smallest plain") << 1e-6 << "0.000001";
        QTest::newRow("below plain") << 1e-7 << "1e-7";
        QTest::newRow("small with digits") << 1.5e-7 << "1.5e-7";
        QTest::newRow("largest plain") << 1e20 << "100000000000000000000";
        QTest::newRow("exponent from 1e21") << 1e21 << "1e+21";
        QTest::newRow("big with digits") << 1.5e21 << "1.5e+21";
        QTest::newRow("negative") << -12.25 << "-12.25";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "NaN";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Infinity";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-Infinity";
        QTest::newRow("nineteen nines") << 9999999999999999999.0 << "10000000000000000000";
        QTest::newRow("cents") << 1.0050000000000001 << "1.0050000000000001";
    }
    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ecmaNumberText(value), text);
    }

    void trimming() {
        QCOMPARE(trimmedText(QStringLiteral(" \t\u00a0\ufeffa b\n\u2003")), QStringLiteral("a b"));
        QCOMPARE(trimmedText(QStringLiteral("   ")), QString());
        QCOMPARE(trimmedText(QStringLiteral("\u0085a\u0085")), QStringLiteral("\u0085a\u0085"));
    }

    void placeholders() {
        QCOMPARE(translate(QStringLiteral("{n} of {n} {cur}"), {{"n", "2"}, {"cur", "USD"}}),
                 QStringLiteral("2 of 2 USD"));
        QCOMPARE(translate(QStringLiteral("Visual design")), QStringLiteral("Visual design"));
    }
};

QTEST_GUILESS_MAIN(TestBase)
#include "test_base.moc"
