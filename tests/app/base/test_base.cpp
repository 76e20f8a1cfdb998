#include "app/base/number_text.h"
#include "app/base/text.h"
#include "app/base/translate.h"
#include "app/base/when_finished.h"

#include <QFutureInterface>
#include <QTest>

#include <limits>
#include <memory>

using namespace ventrale;

namespace {

// Work that ends in two steps, as a worker thread ends it: marked finished, then what was hooked on
// is run. Hooking on between the two is where a continuation of Qt 6.4 runs twice.
struct SplitFinishedWork : QFutureInterface<int> {
    void markFinished(bool withResult) {
        reportStarted();
        if (withResult)
            reportResult(7);
        else
            cancel();
        QFutureInterfaceBase::reportFinished();
    }
    void runWhatWasHookedOn() { runContinuation(); }
};

} // namespace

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

    // Whenever the work ends, before, between the two steps of its end or after the hook, the hook
    // is called once; with no result, whenResult calls nothing; with the context gone, neither does.
    void finishedWorkIsHeardOfOnce_data() {
        QTest::addColumn<bool>("endsBeforeTheHook");
        QTest::addColumn<bool>("withResult");
        QTest::addColumn<bool>("contextGoes");
        QTest::newRow("ends as it is hooked on") << true << true << false;
        QTest::newRow("ends later") << false << true << false;
        QTest::newRow("cancelled") << true << false << false;
        QTest::newRow("context gone first") << false << true << true;
    }
    void finishedWorkIsHeardOfOnce() {
        QFETCH(bool, endsBeforeTheHook);
        QFETCH(bool, withResult);
        QFETCH(bool, contextGoes);
        SplitFinishedWork work;
        auto context = std::make_unique<QObject>();
        int finished = 0;
        QList<int> results;
        if (endsBeforeTheHook)
            work.markFinished(withResult);
        whenFinished(work.future(), context.get(), [&finished](QFuture<int>) { ++finished; });
        whenResult(work.future(), context.get(), [&results](int result) { results.append(result); });
        if (contextGoes)
            context.reset();
        if (!endsBeforeTheHook)
            work.markFinished(withResult);
        work.runWhatWasHookedOn();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(finished, contextGoes ? 0 : 1);
        QCOMPARE(results, (withResult && !contextGoes) ? QList<int>{7} : QList<int>{});
    }
};

QTEST_GUILESS_MAIN(TestBase)
#include "test_base.moc"
