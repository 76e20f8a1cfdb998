#include "controller_fixture.h"
#include "tests/start_with_retries.h"

#include "app/storage/saved_documents.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

using namespace ventrale;

class TestCrashConsistency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A program that opens saved entries and starts new proposals is killed at random moments:
    // whatever "current" names afterwards, the draft on disk is that entry's proposal.
    void killedSwitcherLeavesTheDraftWithItsOwnEntry() {
        ControllerFixture f;
        for (int i = 0; i < 4; ++i) {
            f.controller->newProposal();
            f.controller->proposal().proposalTitle = QStringLiteral("entry %1").arg(i);
            const QFuture<bool> saved = f.controller->saveToHistory();
            QVERIFY(QTest::qWaitFor([&] { return saved.isFinished(); }, 5000));
            QVERIFY(saved.result());
        }
        f.store->waitForIdle();
        const std::vector<HistoryEntry> entries = f.controller->history();

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("seed %u", seed);
        int killsWithAnEntry = 0;
        for (int round = 0; round < 40; ++round) {
            QProcess switcher;
            QVERIFY(testing::startWithRetries(switcher, QStringLiteral(VENTRALE_BIN_DIR "/proposal_switcher"),
                                              {f.base.path(), QString::number(random.generate())}));
            QThread::msleep(random.bounded(60, 300));
            switcher.kill();
            QVERIFY(switcher.waitForFinished());
            QCOMPARE(switcher.exitStatus(), QProcess::CrashExit);

            const std::optional<QString> current = f.store->read(currentDocument).result();
            if (!current)
                continue;
            ++killsWithAnEntry;
            const std::optional<QString> draftText = f.store->read(draftDocument).result();
            QVERIFY(draftText);
            const std::optional<Proposal> draft = parseDraft(*draftText, f.descriptor.fromJson);
            QVERIFY(draft);
            const auto entry = std::find_if(entries.begin(), entries.end(),
                                            [&](const HistoryEntry& e) { return e.id == *current; });
            QVERIFY(entry != entries.end());
            QVERIFY2(draft->proposalTitle == entry->data.proposalTitle,
                     qPrintable(QStringLiteral("round %1: draft \"%2\" tied to \"%3\"")
                                    .arg(round)
                                    .arg(draft->proposalTitle, entry->data.proposalTitle)));
        }
        // Some kills must have left an entry opened, or nothing was shown.
        QVERIFY(killsWithAnEntry > 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashConsistency)
#include "test_crash_consistency.moc"
