#include "app/model/date_rules.h"
#include "app/model/defaults.h"
#include "controller_fixture.h"

#include <QFileInfo>
#include <QTest>

using namespace ventrale;

namespace {

const QString skipped = QStringLiteral("A saved draft could not be read and was skipped.");

QByteArray entryJson(const QString& id, const QString& title) {
    Proposal proposal = blank();
    proposal.proposalTitle = title;
    return "{\"id\":\"" + id.toUtf8() +
           "\",\"savedAt\":\"2026-01-05T09:30:00.000\",\"total\":12.5,\"data\":" + toJsonText(proposal) + "}";
}

// A value nested 60,000 levels deep: valid JSON, far beyond what is read.
QByteArray deeplyNested(const QByteArray& before, const QByteArray& after) {
    return before + QByteArray(60'000, '[') + QByteArray(60'000, ']') + after;
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ControllerFixture> m_fixture;
    WorkspaceController& c() { return *m_fixture->controller; }

    int m_notifications = 0;
    void load() {
        c().addListener([this] { ++m_notifications; });
        const QFuture<void> loaded = c().loadSavedState();
        QVERIFY(QTest::qWaitFor([&] { return loaded.isFinished(); }, 5000));
    }

private Q_SLOTS:
    void init() {
        m_fixture = std::make_unique<ControllerFixture>();
        m_notifications = 0;
    }
    void cleanup() { m_fixture.reset(); }

    void firstRun() {
        load();
        QCOMPARE(c().proposal().proposalNumber, QStringLiteral("PROP-0001"));
        QCOMPARE(c().proposal().issueDate, todayText());
        QCOMPARE(c().proposal().validUntil, plusFourteenDays(todayText()));
        QVERIFY(c().history().empty());
        QCOMPARE(c().currentId(), std::nullopt);
        QCOMPARE(c().status(), QString());
        QCOMPARE(c().revision(), 1);
        QVERIFY(c().previewBytes());
        QCOMPARE(ControllerFixture::builds.load(), 1);
        QCOMPARE(m_notifications, 2); // the loaded state, then the preview
        m_fixture->store->waitForIdle();
        QVERIFY(!QFileInfo::exists(m_fixture->store->folder())); // start-up writes nothing
    }

    void savedStateComesBack() {
        Proposal draft = sample();
        draft.proposalTitle = QStringLiteral("From last time");
        m_fixture->putFile(QStringLiteral("draft"), toJsonText(draft));
        m_fixture->putFile(QStringLiteral("history"),
                           "[" + entryJson("proposal-1767601800000000", "a") + "]");
        m_fixture->putFile(QStringLiteral("current"), "proposal-1767601800000000");
        load();
        QCOMPARE(toJsonText(c().proposal()), toJsonText(draft));
        QCOMPARE(int(c().history().size()), 1);
        QCOMPARE(c().currentId(), std::optional(QStringLiteral("proposal-1767601800000000")));
        QCOMPARE(c().status(), QString());
        QVERIFY(c().previewBytes()->startsWith("pdf:From last time:"));
    }

    void unusableDraftIsSkippedAndKeptAside_data() {
        QTest::addColumn<QByteArray>("draft");
        QTest::newRow("JSON array") << QByteArray("[{\"proposalTitle\":\"x\"}]");
        QTest::newRow("not JSON") << QByteArray("{\"proposalTitle\":\"cut off");
        QTest::newRow("JSON text") << QByteArray("\"draft\"");
        QTest::newRow("nested too deep") << deeplyNested("{\"deliverables\":[{\"title\":", "}]}");
    }
    void unusableDraftIsSkippedAndKeptAside() {
        QFETCH(QByteArray, draft);
        m_fixture->putFile(QStringLiteral("draft"), draft);
        m_fixture->putFile(QStringLiteral("history"), "[" + entryJson("proposal-1", "kept") + "]");
        m_fixture->putFile(QStringLiteral("draft.unreadable"), "an older copy");
        load();
        QCOMPARE(c().status(), skipped);
        QCOMPARE(c().proposal().proposalTitle, QString());
        QCOMPARE(int(c().history().size()), 1); // loading went on
        QCOMPARE(c().revision(), 1);
        m_fixture->store->waitForIdle();
        QCOMPARE(m_fixture->fileBytes(QStringLiteral("draft.unreadable")), draft);
        QVERIFY(!QFileInfo::exists(m_fixture->path(QStringLiteral("draft")))); // moved, not copied
    }

    void numberBeyondADoubleSpoilsOnlyItself() {
        m_fixture->putFile(QStringLiteral("draft"),
                           "{\"proposalTitle\":\"Kept\",\"taxRate\":1e309,\"discountRate\":-1e400}");
        m_fixture->putFile(QStringLiteral("history"),
                           "[{\"id\":\"proposal-1\",\"total\":12.5,\"data\":{\"pricing\":[{\"rate\":" +
                               QByteArray(400, '9') +
                               "}]}},{\"id\":\"proposal-2\",\"total\":-1e309,\"data\":{}}]");
        load();
        QCOMPARE(c().status(), QString());
        QCOMPARE(c().proposal().proposalTitle, QStringLiteral("Kept"));
        QCOMPARE(c().proposal().taxRate, 0.0);
        QCOMPARE(c().proposal().discountRate, 0.0);
        QCOMPARE(int(c().history().size()), 2);
        QCOMPARE(c().history().front().data.pricing.at(0).rate, 0.0);
        QCOMPARE(c().history().at(1).total, std::nullopt);
    }

    void undecodableDraftReadsAsMissingButIsKeptAside() {
        const QByteArray draft("{\"proposalTitle\":\"caf\xe9\"}"); // Latin-1, not UTF-8
        m_fixture->putFile(QStringLiteral("draft"), draft);
        load();
        QCOMPARE(c().status(), QString());
        m_fixture->store->waitForIdle();
        QCOMPARE(m_fixture->fileBytes(QStringLiteral("draft.unreadable")), draft);
    }

    void historyWithBadElements() {
        m_fixture->putFile(
            QStringLiteral("history"),
            "[5,{\"id\":\"no-data\"},{\"id\":7,\"data\":{}}," + entryJson("proposal-2", "first") +
                ",{\"id\":\"proposal-3\",\"savedAt\":20260105,\"total\":\"12\",\"data\":{}}"
                ",{\"id\":\"proposal-4\",\"savedAt\":\"2026-02-01T10:00:00.000250\",\"total\":5730.0,"
                "\"data\":{}}]");
        const QDateTime before = QDateTime::currentDateTime();
        load();
        QCOMPARE(c().status(), QString());
        QCOMPARE(int(c().history().size()), 3);
        const HistoryEntry& first = c().history().at(0);
        QCOMPARE(first.id, QStringLiteral("proposal-2"));
        QCOMPARE(first.data.proposalTitle, QStringLiteral("first"));
        QCOMPARE(first.total, std::optional(12.5));
        QCOMPARE(first.savedAt.local, QDateTime(QDate(2026, 1, 5), QTime(9, 30), Qt::LocalTime));
        // A savedAt that is no time becomes the time of loading; a total that is no number, none.
        const HistoryEntry& second = c().history().at(1);
        QVERIFY(second.savedAt.local >= before.addSecs(-1) &&
                second.savedAt.local <= QDateTime::currentDateTime());
        QCOMPARE(second.total, std::nullopt);
        const HistoryEntry& third = c().history().at(2);
        QCOMPARE(third.savedAt.local, QDateTime(QDate(2026, 2, 1), QTime(10, 0), Qt::LocalTime));
        QCOMPARE(third.savedAt.microseconds, 250);
        QCOMPARE(savedAtText(third.savedAt), QStringLiteral("2026-02-01T10:00:00.000250"));
        QCOMPARE(third.total, std::optional(5730.0));
    }

    void historyOfTwentyShowsTwelveAndStaysOnDisk() {
        QByteArray history = "[";
        for (int i = 0; i < 20; ++i)
            history += (i ? "," : "") + entryJson(QStringLiteral("proposal-%1").arg(i), QString::number(i));
        history += "]";
        m_fixture->putFile(QStringLiteral("history"), history);
        load();
        QCOMPARE(int(c().history().size()), 12);
        QCOMPARE(c().history().front().id, QStringLiteral("proposal-0"));
        QCOMPARE(c().history().back().id, QStringLiteral("proposal-11"));
        m_fixture->store->waitForIdle();
        QCOMPARE(m_fixture->fileBytes(QStringLiteral("history")), history);
    }

    void unreadableHistoryIsKeptAsideAndCurrentIsNotRead_data() {
        QTest::addColumn<QByteArray>("history");
        QTest::newRow("not a list") << QByteArray("{\"not\":\"a list\"}");
        QTest::newRow("nested too deep")
            << deeplyNested("[{\"id\":\"proposal-1\",\"data\":{\"notes\":", "}}]");
    }
    void unreadableHistoryIsKeptAsideAndCurrentIsNotRead() {
        QFETCH(QByteArray, history);
        m_fixture->putFile(QStringLiteral("history"), history);
        m_fixture->putFile(QStringLiteral("current"), "proposal-9");
        load();
        QCOMPARE(c().status(), skipped);
        QVERIFY(c().history().empty());
        QCOMPARE(c().currentId(), std::nullopt);
        QVERIFY(c().previewBytes());
        // The next save replaces "history"; what was there is still to be found.
        const QFuture<bool> saved = c().saveToHistory();
        QVERIFY(QTest::qWaitFor([&] { return saved.isFinished(); }, 5000));
        m_fixture->store->waitForIdle();
        QCOMPARE(m_fixture->fileBytes(QStringLiteral("history.unreadable")), history);
    }

    void currentIdNotInTheListIsAccepted() {
        m_fixture->putFile(QStringLiteral("history"), "[" + entryJson("proposal-1", "a") + "]");
        m_fixture->putFile(QStringLiteral("current"), "proposal-77");
        load();
        QCOMPARE(c().currentId(), std::optional(QStringLiteral("proposal-77")));
        const QFuture<bool> saved = c().saveToHistory();
        QVERIFY(QTest::qWaitFor([&] { return saved.isFinished(); }, 5000));
        QCOMPARE(int(c().history().size()), 2);
        QCOMPARE(c().history().front().id, QStringLiteral("proposal-77"));
    }

    void savedAtRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("milliseconds") << "2026-03-10T23:59:58.123" << true;
        QTest::newRow("microseconds") << "2026-03-10T00:00:00.000001" << true;
        QTest::newRow("bad month") << "2026-13-10T00:00:00.000" << false;
        QTest::newRow("words") << "yesterday" << false;
    }
    void savedAtRoundTrip() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<SavedTime> time = parseSavedAt(text);
        QCOMPARE(time.has_value(), valid);
        if (valid)
            QCOMPARE(savedAtText(*time), text);
    }
};

QTEST_GUILESS_MAIN(TestStartUp)
#include "test_start_up.moc"
