#include "app/storage/document_store.h"
#include "crash_texts.h"
#include "tests/start_with_retries.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <array>

using namespace ventrale;

namespace {

// Starts the writer child, which writes documents from firstIndex on until it is killed.
bool startWriter(QProcess& writer, const QString& folder, int firstIndex) {
    return testing::startWithRetries(writer, QStringLiteral(VENTRALE_BIN_DIR "/store_write_loop"),
                                     {folder, QString::number(firstIndex)});
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A writer killed at random moments, many times over: the document is always one whole text.
    void killedWriterLeavesAWholeDocument() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        DocumentStore store(QStringLiteral("ventrale"), dir.path());
        store.write(QStringLiteral("draft"), crashText(0)).waitForFinished();

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("seed %u", seed);

        int documentIndex = 0;
        int next = 1;
        int killsWhileWriting = 0;
        int strays = 0;
        // On a fast disk a text is written so quickly that few kills land in the middle of it: the
        // rounds go on until one has, however many that takes within a bound.
        constexpr int rounds = 40;
        constexpr int maxRounds = 1000;
        int round = 0;
        for (; round < rounds || (killsWhileWriting == 0 && round < maxRounds); ++round) {
            QProcess writer;
            QVERIFY(startWriter(writer, dir.path(), next));
#ifdef Q_OS_WIN
            // Starting a process there can take longer than the whole pause: it begins at the first write.
            QVERIFY(writer.waitForReadyRead(30000));
#endif
            QThread::msleep(random.bounded(20, 160));
            writer.kill();
            QVERIFY(writer.waitForFinished());

            const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
            std::optional<int> lastWritten;
            for (const QByteArray& line : lines)
                if (!line.isEmpty())
                    lastWritten = line.toInt();
            const QStringList temporaries =
                QDir(store.folder()).entryList({QStringLiteral("draft.json.*.tmp")}, QDir::Files);
            killsWhileWriting += int(temporaries.size()) > strays;
            strays = int(temporaries.size());

            const std::optional<QString> text = store.read(QStringLiteral("draft")).result();
            QVERIFY2(text.has_value(), qPrintable(QStringLiteral("round %1").arg(round)));
            const std::optional<int> index = crashTextIndex(*text);
            QVERIFY2(index.has_value(),
                     qPrintable(QStringLiteral("round %1: not one whole text").arg(round)));
            // The last write reported, or the one after it when the kill came between the rename and
            // the report; before any report, the document of the previous round or the first write.
            const int settled = lastWritten.value_or(documentIndex);
            const int attempted = lastWritten ? *lastWritten + 1 : next;
            QVERIFY2(*index == settled || *index == attempted,
                     qPrintable(QStringLiteral("round %1: %2 not in {%3, %4}")
                                    .arg(round)
                                    .arg(*index)
                                    .arg(settled)
                                    .arg(attempted)));
            documentIndex = *index;
            next = attempted + 1;
        }
        qInfo("%d kills, %d of them while a text was being written", round, killsWhileWriting);
        // The test must have hit the case that matters most.
        QVERIFY(killsWhileWriting > 0);
    }

    // Two processes writing one document at once, read all the while: every read is one whole
    // text, and no write fails for the other's sake.
    void twoWritersOfOneDocument() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        DocumentStore store(QStringLiteral("ventrale"), dir.path());
        store.write(QStringLiteral("draft"), crashText(0)).waitForFinished();

        std::array<QProcess, 2> writers;
        for (size_t i = 0; i < writers.size(); ++i) {
            QVERIFY(startWriter(writers[i], dir.path(), 1 + 100000 * int(i)));
        }
        QElapsedTimer running;
        running.start();
        int reads = 0;
        while (running.elapsed() < 3000) {
            const std::optional<QString> text = store.read(QStringLiteral("draft")).result();
            QVERIFY2(text && crashTextIndex(*text), qPrintable(QStringLiteral("read %1 torn").arg(reads)));
            ++reads;
        }
        for (QProcess& writer : writers) {
            writer.kill();
            QVERIFY(writer.waitForFinished());
            // Killed, not ended by a failed write; and it wrote, over the other.
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            QVERIFY(writer.readAllStandardOutput().count('\n') > 1);
        }
        qInfo("%d reads", reads);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
