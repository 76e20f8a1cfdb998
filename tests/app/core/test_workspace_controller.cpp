/*
 * Drives a workspace controller through edits, saves, exports and previews, and checks its status
 * line, its notifications and the documents it leaves on disk. Time is simulated: an edit arms the
 * fixture's timers, a test advances them by hand, and then waits in real time for the resulting
 * file write or build to report back through the event loop. Builds come from the fixture too,
 * which returns short text instead of a real PDF and can hold or fail a build depending on the
 * proposal title. Init makes a new fixture before a test or data row runs, so controller and store
 * state do not carry over.
 */
#include "app/model/defaults.h"
#include "app/pdf/proposal/proposal_pdf.h"
#include "controller_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

using namespace ventrale;
using namespace std::chrono_literals;

namespace {

// These texts are compared exactly, ellipsis and missing full stop included. The history save
// reports "Could not save on this device." with a full stop and the draft save the same words
// without one, so the two failures can be told apart.
const QString saving = QStringLiteral("Saving…");
const QString draftSaved = QStringLiteral("Draft saved on this device");

// Waits by running the event loop, since results handed back to this thread need it; a blocking
// wait would hold them up. Gives false after 5 seconds, so callers wrap it in QVERIFY. It asks
// only whether the future ended: a future that ended with an exception counts as finished.
template <typename T> bool finishes(const QFuture<T>& future) {
    return QTest::qWaitFor([&] { return future.isFinished(); }, 5000);
}

// Everything a listener saw, one element per notification.
struct Recorder {
    // The connection's context is the controller and the lambda writes through this pointer, so a
    // recorder must stay at its address while notifications arrive. Status and exporting flag are
    // read inside the notification, which captures states that are gone by the time the test
    // looks.
    explicit Recorder(WorkspaceController& controller) {
        QObject::connect(&controller, &WorkspaceController::changed, &controller, [this, &controller] {
            statuses.push_back(controller.status());
            exporting.push_back(controller.exporting());
        });
    }
    // Counts notifications, so a status that is repeated unchanged counts again.
    int count(const QString& status) const {
        return int(std::count(statuses.begin(), statuses.end(), status));
    }
    // How often the status became `status` after being something else.
    int arrivals(const QString& status) const {
        // For Saving, Saved, Saved, Saving, Saved this gives 2 for Saved where count() gives 3.
        // The first element counts as an arrival because nothing came before it.
        int n = 0;
        for (size_t i = 0; i < statuses.size(); ++i)
            n += statuses[i] == status && (i == 0 || statuses[i - 1] != status);
        return n;
    }
    // Both vectors grow together: the same index in each belongs to the same notification.
    std::vector<QString> statuses;
    std::vector<bool> exporting;
};

// The documents written ("draft") and removed ("-current") in a folder, in the order the file
// system saw it: a document is written by a rename onto its file.
class FolderTrace {
public:
    // The folder must already exist, because a watch cannot be put on a missing path. A failed
    // watch closes the descriptor and sets it back to -1, so watching() has one value to test;
    // outside Linux it stays -1 from the start.
    explicit FolderTrace([[maybe_unused]] const QString& folder) {
#ifdef Q_OS_LINUX
        // Non-blocking mode lets changes() drain the queue and stop: once no event is left, read
        // returns -1 instead of waiting for the next one.
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // Watching for renames into the folder and deletions, not for creation or writing, gives
        // one event for a finished document and none for the steps that prepare its temporary
        // file.
        if (m_fd >= 0 &&
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_DELETE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
#endif
    }
    ~FolderTrace() {
#ifdef Q_OS_LINUX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    FolderTrace(const FolderTrace&) = delete;
    FolderTrace& operator=(const FolderTrace&) = delete;

    bool watching() const {
        return m_fd >= 0;
    }
    // What changed since the last call.
    QStringList changes() {
        QStringList changes;
#ifdef Q_OS_LINUX
        // The kernel fills the buffer with inotify_event records that are read in place, hence the
        // alignment. One read can return several of them.
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // A record is the fixed header plus a padded name of event->len bytes. The
                // position moves on before the name is filtered; otherwise the continue below
                // would look at the same record without end.
                at += ssize_t(sizeof(inotify_event) + event->len);
                // An event without a name has len 0 and no name bytes to read, so an empty string
                // stands in and the filter drops it.
                const QString name = QFile::decodeName(event->len ? event->name : "");
                if (!name.endsWith(u".json"))
                    continue;
                // Five characters are the length of ".json": "current.json" becomes "current", and
                // its deletion is listed as "-current".
                const QString document = name.chopped(5);
                changes.append(event->mask & IN_DELETE ? u'-' + document : document);
            }
        }
#endif
        return changes;
    }

private:
    int m_fd = -1;
};

// The title set here reappears in the bytes of the fixture's build, as in "pdf:Website
// redesign:2", so the export tests can recognise their own proposal.
Proposal exportable() {
    Proposal proposal = sample();
    proposal.proposalTitle = QStringLiteral("Website redesign");
    return proposal;
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around them and around the
// single rows of a test that has a matching _data slot. Helpers therefore sit in the plain private
// section, where they are not taken for tests.
class TestWorkspaceController : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ControllerFixture> m_fixture;
    WorkspaceController& c() { return *m_fixture->controller; }

    // Writing through the reference from proposal() tells the controller nothing; markChanged() is
    // what sets the status and arms the timers. Tests that assign a field without it do so to
    // leave both alone.
    void type(const QString& text) {
        c().proposal().proposalTitle = text;
        c().markChanged();
    }
    // Lets the autosave that the last change scheduled run, and waits until it reports.
    void autosave() {
        // Advancing simulated time starts the write, which then finishes in real time, hence the
        // second wait. The preview delay is 50 ms longer, so this step alone starts no preview
        // build after a fresh change. A failing QVERIFY leaves only this helper: the calling test
        // is marked failed but runs on.
        m_fixture->timers.advance(WorkspaceController::autosaveDelay);
        QVERIFY(QTest::qWaitFor([&] { return c().status() == draftSaved; }, 3000));
    }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<ControllerFixture>(); }
    void cleanup() {
        ControllerFixture::openGate(); // a build a failed test left held ends at once
        m_fixture.reset();
    }

    void startsEmptyAndTouchesNoFile() {
        QCOMPARE(c().status(), QString());
        QCOMPARE(c().errorMessage(), std::nullopt);
        QVERIFY(!c().exporting());
        QCOMPARE(c().revision(), 0);
        QVERIFY(c().history().empty());
        QCOMPARE(c().currentId(), std::nullopt);
        QVERIFY(!c().previewBytes());
        QCOMPARE(c().proposal().proposalNumber, QStringLiteral("PROP-0001"));
        QCOMPARE(c().descriptor().itemWord, QStringLiteral("proposal"));
        // Even the store's folder is missing until something is saved, so constructing a
        // controller leaves no trace on disk.
        QVERIFY(!QFileInfo::exists(m_fixture->store->folder()));
    }

    void theAutosaveAndThePreviewFollowTheLastChange() {
        // One change arms two timers, the autosave at 350 ms and the preview at 400 ms. The steps
        // 349 + 1 + 49 + 1 stop just before and exactly on both limits. Real waiting in between
        // does not move simulated time, so the preview stays armed however long the write takes.
        type(QStringLiteral("a"));
        QCOMPARE(m_fixture->timers.armed(), 2);
        m_fixture->timers.advance(349ms);
        QCOMPARE(m_fixture->timers.armed(), 2);
        m_fixture->timers.advance(1ms); // 350 ms: the autosave
        QCOMPARE(m_fixture->timers.armed(), 1);
        QVERIFY(QTest::qWaitFor([&] { return c().status() == draftSaved; }, 3000));
        m_fixture->timers.advance(49ms);
        QCOMPARE(m_fixture->timers.armed(), 1);
        QVERIFY(!c().previewBytes());
        m_fixture->timers.advance(1ms); // 400 ms: the preview
        QCOMPARE(m_fixture->timers.armed(), 0);
        QVERIFY(QTest::qWaitFor([&] { return c().previewBytes() != nullptr; }, 3000));
        // The expected bytes hold the title and then a number, which is 1 for this first build and
        // 2 for the second build in the quiet export test.
        QCOMPARE(*c().previewBytes(), QByteArray("pdf:a:1"));
    }

    // Ten characters 100 ms apart: ten m_notifications, then one draft write and one build.
    void burstOfEditsGivesOneDraftWriteAndOneBuild() {
        Recorder recorder(c());
        for (int i = 1; i <= 10; ++i) {
            // Gives ten different titles: i = 1 makes "T1", i = 5 "Title5", i = 6 "6" because
            // left(0) is empty, and i = 10 "Titl10", the title the finished build must show.
            type(QStringLiteral("Title").left(i % 6) + QString::number(i));
            m_fixture->timers.advance(100ms);
        }
        QCOMPARE(recorder.count(saving), 10);
        // Draining the store first means that a write started too early would already be visible
        // as a file, so the check for a missing draft cannot pass just by being quick.
        m_fixture->store->waitForIdle();
        QVERIFY(!QFileInfo::exists(m_fixture->path(QStringLiteral("draft"))));
        QCOMPARE(ControllerFixture::builds.load(), 0);

        m_fixture->timers.advance(250ms); // 350 ms after the last one
        QVERIFY(QTest::qWaitFor([&] { return c().status() == draftSaved; }, 3000));
        QVERIFY(!c().previewBytes());
        m_fixture->timers.advance(50ms);
        QVERIFY(QTest::qWaitFor([&] { return c().previewBytes() != nullptr; }, 3000));
        QCOMPARE(m_fixture->timers.armed(), 0); // nothing more will come
        // Counts arrivals rather than notifications, since the finished build may notify again
        // while the status still reads the same.
        QCOMPARE(recorder.arrivals(draftSaved), 1);
        QCOMPARE(ControllerFixture::builds.load(), 1);
        QCOMPARE(*c().previewBytes(), QByteArray("pdf:Titl10:1"));
        QCOMPARE(m_fixture->fileBytes(QStringLiteral("draft")), toJsonText(c().proposal()));
        // Typing leaves the revision alone. It goes up when the proposal is replaced, a list row
        // is added or removed, or the accent colour is set from a swatch.
        QCOMPARE(c().revision(), 0);
    }

    // The product's timer restarts on start and fires once.
    void preciseTimerIsRestartableAndSingleShot() {
        // Declared before the timer, whose callback refers to it, so that it is destroyed after
        // the timer.
        int fired = 0;
        const std::unique_ptr<OneShotTimer> timer = makePreciseTimer([&] { ++fired; });
        // Long enough that the short waits below end well before it, on a loaded machine too.
        constexpr auto interval = 500ms;
        timer->setInterval(interval);
        timer->start();
        timer->stop();
        // Waits longer than the 500 ms interval, so a timer that ignored stop() would have fired
        // by now.
        QTest::qWait(600);
        QCOMPARE(fired, 0);
        timer->start();
        QTest::qWait(50);
        QCOMPARE(fired, 0);
        QElapsedTimer sinceRestart;
        sinceRestart.start();
        // The second start has to push the deadline back. Without a restart the timer would fire
        // about 450 ms after the clock started, 50 ms of the interval being used up, and the
        // elapsed check would fail. Timer precision matters too: Qt's coarse timers may be off by
        // 5 %, which would allow 475 ms.
        timer->start();
        QVERIFY(QTest::qWaitFor([&] { return fired > 0; }, 5000));
        QVERIFY2(sinceRestart.elapsed() >= interval.count(),
                 qPrintable(QString::number(sinceRestart.elapsed())));
        // One more full interval with room to spare, in which a repeating timer would fire again.
        QTest::qWait(600);
        QCOMPARE(fired, 1);
    }

    void editDuringAutosaveSchedulesAnother() {
        type(QStringLiteral("one"));
        // The direct save completes without simulated time moving. The change after it has to arm
        // the autosave afresh, or "two" would not reach the disk.
        QVERIFY(finishes(c().saveDraft()));
        type(QStringLiteral("two"));
        autosave();
        QCOMPARE(m_fixture->fileBytes(QStringLiteral("draft")), toJsonText(c().proposal()));
    }

    void commandStatus_data() {
        // Qt Test stores a plain string literal in a row as a QString, so the columns that receive
        // such literals must be of that type.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");
        QTest::newRow("new") << "new"
                             << "New proposal ready. Business details were kept.";
        QTest::newRow("sample") << "sample"
                                << "Sample proposal loaded. Replace it with your own details.";
        QTest::newRow("open") << "open"
                              << "Saved proposal opened.";
        QTest::newRow("duplicate") << "duplicate"
                                   << "Proposal duplicated with a new number.";
        QTest::newRow("save") << "save"
                              << "Proposal saved on this device.";
        QTest::newRow("delete") << "delete"
                                << "Saved proposal deleted.";
    }
    void commandStatus() {
        QFETCH(QString, command);
        QFETCH(QString, status);
        // Open, duplicate and delete need a saved entry. The entry is copied out of the history
        // because the commands can change that list.
        QVERIFY(finishes(c().saveToHistory()));
        const HistoryEntry entry = c().history().front();
        const int revision = c().revision();
        if (command == u"new")
            c().newProposal();
        else if (command == u"sample")
            c().loadSample();
        else if (command == u"open")
            c().openSaved(entry);
        else if (command == u"duplicate")
            c().duplicateSaved(entry);
        else if (command == u"save")
            QVERIFY(finishes(c().saveToHistory()));
        else
            QVERIFY(finishes(c().deleteSaved(entry)));
        QCOMPARE(c().status(), status);

        // New, sample, open and duplicate put another proposal in place and raise the revision by
        // exactly one; save and delete keep the proposal and the revision.
        const bool replaces = command != u"save" && command != u"delete";
        QCOMPARE(c().revision(), revision + (replaces ? 1 : 0));
        if (replaces) // the autosave that markChanged scheduled reports last
            autosave();
    }

    void newKeepsTheBusinessAndLeavesTheSavedEntry() {
        // With 0007 saved the next number must be 0008. A controller that simply started over
        // would give PROP-0001 and be caught.
        c().proposal().proposalNumber = QStringLiteral("PROP-0007");
        c().proposal().businessName = QStringLiteral("Studio North");
        QVERIFY(finishes(c().saveToHistory()));
        QVERIFY(QFileInfo::exists(m_fixture->path(QStringLiteral("current"))));
        c().newProposal();
        QCOMPARE(c().proposal().proposalNumber, QStringLiteral("PROP-0008"));
        QCOMPARE(c().proposal().businessName, QStringLiteral("Studio North"));
        QCOMPARE(c().currentId(), std::nullopt);
        // "current" goes with the autosave of the new draft.
        autosave();
        QVERIFY(!QFileInfo::exists(m_fixture->path(QStringLiteral("current"))));
        QVERIFY(m_fixture->fileBytes(QStringLiteral("draft")).contains("PROP-0008"));
    }

    void savingWritesTheThreeDocuments() {
        QVERIFY(finishes(c().saveToHistory()));
        const QString id = *c().currentId();
        QVERIFY(QRegularExpression(QStringLiteral("^proposal-\\d{16}$")).match(id).hasMatch());
        // The document holds the bare id, without the quotes a JSON string would have.
        QCOMPARE(QString::fromUtf8(m_fixture->fileBytes(QStringLiteral("current"))), id);
        QCOMPARE(m_fixture->fileBytes(QStringLiteral("draft")), toJsonText(c().proposal()));

        const QByteArray history = m_fixture->fileBytes(QStringLiteral("history"));
        const Json list = Json::parse(history.toStdString());
        QVERIFY(list.is_array());
        QCOMPARE(int(list.size()), 1);
        // Key order is part of the expected format: "data" comes last although it sorts first, so
        // the JSON type used here must keep insertion order.
        std::vector<std::string> keys;
        for (const auto& item : list[0].items())
            keys.push_back(item.key());
        QCOMPARE(keys, (std::vector<std::string>{"id", "savedAt", "total", "data"}));
        // The time is written without a zone suffix, and the fraction may have three digits or
        // six.
        QVERIFY(QRegularExpression(
                    QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?$"))
                    .match(QString::fromStdString(list[0]["savedAt"].get<std::string>()))
                    .hasMatch());
        // The blank line (quantity 1, rate 0) is priced content: a total of 0, kept as a double.
        QVERIFY(history.contains("\"total\":0.0,"));
        QCOMPARE(list[0]["data"].dump(), toJsonText(c().proposal()).toStdString());
        QCOMPARE(c().history().front().total, std::optional(0.0));
    }

    void totalIsNullWithoutPricedContent() {
        // A line with no description, quantity 0 and rate 0 is not priced content, so the total is
        // absent and written as null. The blank line of a new proposal has quantity 1 and gives
        // 0.0 instead.
        c().proposal().pricing = {PricingLine{QString(), 0, 0}};
        QVERIFY(finishes(c().saveToHistory()));
        QCOMPARE(c().history().front().total, std::nullopt);
        QVERIFY(m_fixture->fileBytes(QStringLiteral("history")).contains("\"total\":null,"));
    }

    void savingAgainUpdatesTheEntry() {
        QVERIFY(finishes(c().saveToHistory()));
        c().newProposal();
        QVERIFY(finishes(c().saveToHistory()));
        QCOMPARE(int(c().history().size()), 2);
        const QString second = c().history().front().id;

        // The list runs from newest to oldest, so the back is the first entry saved. Saving it
        // again must update it under its id and move it to the front: [second, first] becomes
        // [first, second], still two entries.
        c().openSaved(c().history().back());
        const QString first = *c().currentId();
        // The line has quantity 1, so a rate of 250 gives the total of 250.0 checked below. No
        // markChanged() is needed, as the save reads the proposal as it stands.
        c().proposal().pricing.front().rate = 250;
        QVERIFY(finishes(c().saveToHistory()));
        QCOMPARE(int(c().history().size()), 2);
        QCOMPARE(c().history().front().id, first);
        QCOMPARE(c().history().front().total, std::optional(250.0));
        QCOMPARE(c().history().back().id, second);
    }

    void theListKeepsTheTwelveNewest() {
        QStringList ids;
        for (int i = 0; i < 13; ++i) {
            // A new proposal has no id, which makes the save add an entry; without this call the
            // loop would update one entry thirteen times.
            c().newProposal();
            QVERIFY(finishes(c().saveToHistory()));
            ids.prepend(*c().currentId());
        }
        QCOMPARE(int(c().history().size()), 12);
        QCOMPARE(c().history().front().id, ids.front());
        // The ids are kept newest first, so index 11 is the twelfth newest and the last one kept.
        // Index 12, the first id saved, must be gone from memory and from the file.
        QCOMPARE(c().history().back().id, ids.at(11));
        QVERIFY(!m_fixture->fileBytes(QStringLiteral("history")).contains(ids.back().toUtf8()));
        // Returns the number of duplicates taken out, so 0 means thirteen distinct ids even though
        // the saves follow each other closely. It modifies the list and therefore comes last.
        QCOMPARE(ids.removeDuplicates(), 0);
    }

    void failedSaveKeepsTheEntryInMemory_data() {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("save") << false;
        QTest::newRow("quiet save of an export") << true;
    }
    void failedSaveKeepsTheEntryInMemory() {
        QFETCH(bool, quiet);
        QFile blocker(m_fixture->store->folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the store's folder belongs

        Recorder recorder(c());
        const QFuture<bool> saved = c().saveToHistory(quiet);
        QVERIFY(finishes(saved));
        QVERIFY(!saved.result());
        // A quiet save leaves the status line as it was, here empty, even when it fails. The
        // future's result still carries the failure, and there is one notification in both cases.
        QCOMPARE(c().status(), quiet ? QString() : QStringLiteral("Could not save on this device."));
        QCOMPARE(int(recorder.statuses.size()), 1);
        // The entry and the current id survive the failed write, so the session can go on with
        // them and save again later.
        QCOMPARE(int(c().history().size()), 1);
        QVERIFY(c().currentId().has_value());

        QVERIFY(finishes(c().saveDraft()));
        QCOMPARE(c().status(), QStringLiteral("Could not save on this device"));
    }

    // A failed save stays on the status line while the pending autosave writes the draft, until
    // the next edit or a save that succeeds.
    void failedSaveStaysUntilAnEditOrASave_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("status");
        QTest::newRow("edit") << "edit" << draftSaved;
        QTest::newRow("save") << "save"
                              << "Proposal saved on this device.";
        QTest::newRow("quiet save of an export") << "quiet save" << draftSaved;
    }
    void failedSaveStaysUntilAnEditOrASave() {
        QFETCH(QString, then);
        QFETCH(QString, status);
        const QString failed = QStringLiteral("Could not save on this device.");
        const QString blocker = m_fixture->path(QStringLiteral("history")) + QStringLiteral("/in the way");
        // A folder with something in it stands at the document's path, so the rename that writes
        // the history fails while other documents in the same folder can still be written.
        QVERIFY(QDir().mkpath(blocker)); // "history" cannot be replaced; the draft can

        type(QStringLiteral("edited")); // the autosave is pending
        // Created after the edit, so its first element is the failed save and its second the
        // autosave.
        Recorder recorder(c());
        const QFuture<bool> saved = c().saveToHistory();
        QVERIFY(finishes(saved));
        QVERIFY(!saved.result());
        QCOMPARE(c().status(), failed);
        // The pending autosave writes the draft and leaves the failure on the line.
        m_fixture->timers.advance(WorkspaceController::autosaveDelay);
        // Waits for a second notification, because the status text is expected to stay the same
        // and gives nothing to wait for.
        QVERIFY(QTest::qWaitFor([&] { return recorder.statuses.size() >= 2; }, 3000));
        QVERIFY(m_fixture->fileBytes(QStringLiteral("draft")).contains("edited"));
        QCOMPARE(c().status(), failed);

        QVERIFY(QDir(m_fixture->path(QStringLiteral("history"))).removeRecursively());
        // The edit takes effect through the autosave, while both saves report without moving time.
        // A quiet save that succeeds replaces the failure with the draft message, not with the one
        // for a normal save.
        if (then == u"edit") {
            type(QStringLiteral("edited again"));
            m_fixture->timers.advance(WorkspaceController::autosaveDelay);
        } else
            QVERIFY(finishes(c().saveToHistory(then == u"quiet save")));
        QVERIFY(QTest::qWaitFor([&] { return c().status() == status; }, 3000));
    }

    void deletingTheCurrentEntry() {
        c().proposal().proposalTitle = QStringLiteral("kept on screen");
        QVERIFY(finishes(c().saveToHistory()));
        const QString id = *c().currentId();
        Recorder recorder(c());
        QVERIFY(finishes(c().deleteSaved(c().history().front())));
        QVERIFY(c().history().empty());
        QCOMPARE(c().currentId(), std::nullopt);
        QCOMPARE(c().proposal().proposalTitle, QStringLiteral("kept on screen"));
        QVERIFY(!QFileInfo::exists(m_fixture->path(QStringLiteral("current"))));
        QCOMPARE(m_fixture->fileBytes(QStringLiteral("history")), QByteArray("[]"));
        // Comparing the whole list also proves that deleting sends exactly one notification.
        QCOMPARE(recorder.statuses, std::vector<QString>{QStringLiteral("Saved proposal deleted.")});

        QVERIFY(finishes(c().saveToHistory()));
        // The proposal left on screen has lost its id, so saving it makes a new entry; the deleted
        // id must not come back.
        QVERIFY(*c().currentId() != id);
    }

    void deletingAnotherEntryKeepsTheCurrentId() {
        QVERIFY(finishes(c().saveToHistory()));
        const HistoryEntry other = c().history().front();
        c().newProposal();
        QVERIFY(finishes(c().saveToHistory()));
        const QString current = *c().currentId();
        QVERIFY(finishes(c().deleteSaved(other)));
        QCOMPARE(c().currentId(), std::optional(current));
        QCOMPARE(QString::fromUtf8(m_fixture->fileBytes(QStringLiteral("current"))), current);
        QCOMPARE(int(c().history().size()), 1);
    }

    void duplicateStartsWithoutAnId() {
        QVERIFY(finishes(c().saveToHistory()));
        // The copy of PROP-0001 gets the next number and no id. That is why saving it adds a
        // second entry instead of overwriting its source.
        c().duplicateSaved(c().history().front());
        QCOMPARE(c().currentId(), std::nullopt);
        QCOMPARE(c().proposal().proposalNumber, QStringLiteral("PROP-0002"));
        QVERIFY(finishes(c().saveToHistory()));
        QCOMPARE(int(c().history().size()), 2);
    }

    // A "New" while a save is under way must not tie the new draft to the saved entry.
    void replacingDuringASaveKeepsCurrentRight() {
        const QFuture<bool> saved = c().saveToHistory();
        // Called before the event loop runs again, so the save's completion arrives when the
        // proposal it belongs to has already been replaced.
        c().newProposal();
        QVERIFY(finishes(saved));
        // The store may still have work after the save's future ends, so the file is checked only
        // when the store is idle.
        m_fixture->store->waitForIdle();
        QCOMPARE(c().currentId(), std::nullopt);
        QVERIFY(!QFileInfo::exists(m_fixture->path(QStringLiteral("current"))));
    }

    // A replaced proposal's draft reaches the disk in three steps: "current" goes, the draft is
    // written, then "current" names the draft's own entry. Stopped after any step (here by a step
    // that cannot be made), the draft on disk is never tied to another proposal's entry; the next
    // change puts both on disk.
    void replacedDraftReachesTheDiskBeforeItsCurrent_data() {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<bool>("bySave");
        QTest::newRow("removing current, autosave") << "current" << false;
        QTest::newRow("removing current, save") << "current" << true;
        QTest::newRow("writing the draft, autosave") << "draft" << false;
        QTest::newRow("writing the draft, save") << "draft" << true;
    }
    void replacedDraftReachesTheDiskBeforeItsCurrent() {
        QFETCH(QString, blocked);
        QFETCH(bool, bySave);
        type(QStringLiteral("first"));
        QVERIFY(finishes(c().saveToHistory()));
        const HistoryEntry first = c().history().front();
        c().newProposal();
        type(QStringLiteral("second"));
        QVERIFY(finishes(c().saveToHistory()));
        m_fixture->store->waitForIdle();
        // From here on the draft and "current" on disk both belong to the second entry. These
        // bytes are the reference for an untouched draft.
        const QByteArray secondDraft = m_fixture->fileBytes(QStringLiteral("draft"));
        QVERIFY(secondDraft.contains("second"));

        // Opening changes only what is in memory. The disk still describes the second proposal
        // until a save or the autosave runs into the blocked step.
        c().openSaved(first);
        // A document that is a folder with a file in it can be neither removed nor replaced.
        const QString blocker = m_fixture->path(blocked);
        QVERIFY(QFile::remove(blocker));
        QVERIFY(QDir().mkpath(blocker + QStringLiteral("/in the way")));
        if (bySave) {
            // Checks only that the save ends, not its result, since a later step is blocked on
            // purpose; what counts is the state of the disk.
            QVERIFY(finishes(c().saveToHistory()));
        } else {
            m_fixture->timers.advance(WorkspaceController::autosaveDelay);
            QVERIFY(QTest::qWaitFor([&] { return c().status() != saving; }, 3000));
        }
        m_fixture->store->waitForIdle();
        if (blocked == u"current") // it still names the second entry: so does the draft
            QCOMPARE(m_fixture->fileBytes(QStringLiteral("draft")), secondDraft);
        else // the first entry's draft is not on disk: nothing names that entry
            QVERIFY(!QFileInfo::exists(m_fixture->path(QStringLiteral("current"))));

        // With the obstacle gone, one ordinary change must be enough to bring the draft and
        // "current" to disk, including the steps that failed before.
        QVERIFY(QDir(blocker).removeRecursively());
        type(QStringLiteral("first, edited"));
        autosave();
        QCOMPARE(m_fixture->fileBytes(QStringLiteral("current")), first.id.toUtf8());
        QVERIFY(m_fixture->fileBytes(QStringLiteral("draft")).contains("first, edited"));
    }

    // The order in which the documents change on disk. A crash between any two steps leaves the
    // draft on disk with its own entry or with none.
    void documentsChangeInOrder_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("changes");
        // The proposal already has its entry, so "current" is rewritten without being removed
        // first. History comes before it, so "current" does not name an entry that is not yet in
        // the list.
        QTest::newRow("save") << "save" << QStringList{"history", "current", "draft"};
        QTest::newRow("autosave after opening an entry")
            << "open, autosave" << QStringList{"-current", "draft", "current"};
        QTest::newRow("save after opening an entry")
            << "open, save" << QStringList{"history", "-current", "draft", "current"};
        // A new proposal has no entry, so "current" is removed and not written again.
        QTest::newRow("autosave after new") << "new, autosave" << QStringList{"-current", "draft"};
        // The pointer goes before the entry, so a stop in between leaves no "current" naming a
        // deleted entry. The draft is not touched.
        QTest::newRow("deleting the current entry") << "delete" << QStringList{"-current", "history"};
    }
    void documentsChangeInOrder() {
        QFETCH(QString, step);
        QFETCH(QStringList, changes);
        QVERIFY(finishes(c().saveToHistory()));
        const HistoryEntry first = c().history().front();
        c().newProposal();
        QVERIFY(finishes(c().saveToHistory()));
        // Work left over from the preparation must be finished before the trace starts, or it
        // would show up among the traced changes. These saves have also created the folder that
        // the watch needs.
        m_fixture->store->waitForIdle();
        FolderTrace trace(m_fixture->store->folder());
        if (!trace.watching())
            QSKIP("the folder's changes are traced on Linux only");

        if (step == u"save") {
            QVERIFY(finishes(c().saveToHistory()));
        } else if (step == u"delete") {
            QVERIFY(finishes(c().deleteSaved(c().history().front())));
        } else {
            if (step.startsWith(u"open"))
                c().openSaved(first);
            else
                c().newProposal();
            if (step.endsWith(u", save"))
                QVERIFY(finishes(c().saveToHistory()));
            else
                autosave();
        }
        // Reading the trace does not wait for events, so the store must be done first.
        m_fixture->store->waitForIdle();
        QCOMPARE(trace.changes(), changes);
    }

    void listLimits_data() {
        QTest::addColumn<bool>("pricing");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("message");
        QTest::newRow("deliverables") << false << 30 << "Maximum 30 deliverables per proposal.";
        QTest::newRow("pricing lines") << true << 40 << "Maximum 40 pricing lines per proposal.";
    }
    void listLimits() {
        QFETCH(bool, pricing);
        QFETCH(int, limit);
        QFETCH(QString, message);
        const auto size = [&] {
            return int(pricing ? c().proposal().pricing.size() : c().proposal().deliverables.size());
        };
        const auto add = [&] { pricing ? c().addPricingLine() : c().addDeliverable(); };
        const auto remove = [&](int i) { pricing ? c().removePricingLine(i) : c().removeDeliverable(i); };

        while (size() < limit)
            add();
        // A proposal starts with one row in either list, so filling up takes one addition less
        // than the limit: revision 29 for 30 deliverables, 39 for 40 pricing lines.
        QCOMPARE(c().revision(), limit - 1);
        QCOMPARE(c().errorMessage(), std::nullopt);
        // Brings the status to the draft message. If the refused addition below scheduled an
        // autosave, the status would turn to "Saving…" and show it.
        QVERIFY(finishes(c().saveDraft()));

        Recorder recorder(c());
        add();
        QCOMPARE(size(), limit);
        QCOMPARE(c().errorMessage(), std::optional(message));
        QCOMPARE(c().revision(), limit - 1);
        QCOMPARE(recorder.statuses, std::vector<QString>{draftSaved}); // notified, nothing scheduled

        remove(limit - 1);
        QCOMPARE(c().errorMessage(), std::nullopt); // cleared by the change
        while (size() > 1)
            remove(0);
        const int revision = c().revision();
        // Fills the remaining row directly, without raising the revision, so that a reset can be
        // seen. Removing the last row blanks it instead: the list keeps one row, and the revision
        // goes up by one.
        if (pricing)
            c().proposal().pricing.front() = PricingLine{QStringLiteral("Design"), 3, 90};
        else
            c().proposal().deliverables.front() =
                Deliverable{QStringLiteral("Logo"), QStringLiteral("Vector")};
        remove(0);
        QCOMPARE(size(), 1);
        QCOMPARE(c().revision(), revision + 1);
        if (pricing) {
            QCOMPARE(c().proposal().pricing.front().description, QString());
            // A blank pricing line has quantity 1, not 0, and therefore counts as priced content
            // with a total of 0.
            QCOMPARE(c().proposal().pricing.front().qty, 1.0);
            QCOMPARE(c().proposal().pricing.front().rate, 0.0);
        } else {
            QCOMPARE(c().proposal().deliverables.front().title, QString());
            QCOMPARE(c().proposal().deliverables.front().detail, QString());
        }
        remove(5); // out of range: nothing happens
        QCOMPARE(c().revision(), revision + 1);
    }

    void styleCommands() {
        c().setAccentFromSwatch(QStringLiteral("#0f766e"));
        QCOMPARE(c().proposal().accentColor, QStringLiteral("#0f766e"));
        QCOMPARE(c().revision(), 1);
        c().setLogo(QStringLiteral("iVBORw0KGgo="));
        QCOMPARE(c().proposal().logo, QStringLiteral("iVBORw0KGgo="));
        c().removeLogo();
        QCOMPARE(c().proposal().logo, QString());
        // Still 1 from the accent colour: setting and removing the logo changes the proposal and
        // schedules a save, but does not raise the revision.
        QCOMPARE(c().revision(), 1);
        QCOMPARE(c().status(), saving);
    }

    void exportOfAnInvalidProposalChangesOnlyTheError() {
        Recorder recorder(c());
        const QFuture<std::optional<QByteArray>> bytes = c().prepareExport();
        QVERIFY(finishes(bytes));
        QCOMPARE(bytes.result(), std::nullopt);
        QCOMPARE(c().errorMessage(), std::optional(QStringLiteral("Add a proposal title.")));
        // One notification, with the exporting flag down: a proposal that fails validation does
        // not enter the exporting state at all, so nothing is saved or built.
        QCOMPARE(recorder.exporting, std::vector<bool>{false});
        QVERIFY(c().history().empty());
        QCOMPARE(ControllerFixture::builds.load(), 0);
        m_fixture->store->waitForIdle();
        QVERIFY(!QFileInfo::exists(m_fixture->store->folder()));

        QVERIFY(!c().validateForExport());
        c().replaceProposal(exportable());
        QVERIFY(c().validateForExport());
        QCOMPARE(c().errorMessage(), std::nullopt);
    }

    void exportOfAValidProposalSavesItQuietly() {
        c().replaceProposal(exportable());
        // Makes build number 1, which leaves number 2 to the export. The comparison below chops
        // that last digit and checks the rest.
        QVERIFY(finishes(c().refreshPreview()));
        Recorder recorder(c());
        const QFuture<std::optional<QByteArray>> bytes = c().prepareExport();
        // The flag is up as soon as the call returns, before the event loop has run.
        QVERIFY(c().exporting());
        QVERIFY(finishes(bytes));
        QVERIFY(!c().exporting());
        QCOMPARE(bytes.result(), std::optional(QByteArray("pdf:Website redesign:2")));
        QCOMPARE(c().previewBytes()->chopped(1), bytes.result()->chopped(1)); // the same build input
        QCOMPARE(int(c().history().size()), 1);
        QCOMPARE(c().status(), draftSaved);
        QCOMPARE(recorder.exporting.front(), true);
        QCOMPARE(recorder.exporting.back(), false);
    }

    // The interface language goes into every build, the preview's and the export's, and a change
    // of it rebuilds the preview shown.
    void buildsFollowTheInterfaceLanguage() {
        c().replaceProposal(exportable());
        c().setInterfaceLanguage(QStringLiteral("ja"));
        QVERIFY(finishes(c().refreshPreview()));
        QVERIFY2(c().previewBytes()->endsWith(":ja"), c().previewBytes()->constData());
        c().setInterfaceLanguage(QStringLiteral("zh"));
        // No simulated time passes here, so the rebuild does not wait for the preview timer. The
        // condition dereferences the bytes on every check, which requires the old preview to stay
        // in place until the new one replaces it.
        QVERIFY(QTest::qWaitFor([&] { return c().previewBytes()->endsWith(":zh"); }, 3000));
        const QFuture<std::optional<QByteArray>> bytes = c().prepareExport();
        QVERIFY(finishes(bytes));
        QVERIFY2(bytes.result()->endsWith(":zh"), bytes.result()->constData());
    }

    void failedExportBuildReachesTheCaller() {
        Proposal proposal = exportable();
        proposal.proposalTitle = QStringLiteral("fail on purpose");
        c().replaceProposal(proposal);
        const QFuture<std::optional<QByteArray>> bytes = c().prepareExport();
        QVERIFY(finishes(bytes));
        QVERIFY(!c().exporting());
        // The build's exception travels in the future and is thrown again by result(). Waiting for
        // the end does not throw, and the exporting flag is already down by then.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bytes.result());
        QCOMPARE(int(c().history().size()), 1); // the quiet save happened before the build
    }

    void failedPreviewBuildClearsTheBytes() {
        QVERIFY(finishes(c().refreshPreview()));
        QVERIFY(c().previewBytes());
        c().proposal().proposalTitle = QStringLiteral("fail");
        // The preview's future ends normally although the build failed; the failure shows as
        // missing bytes, so an outdated preview does not stay up.
        QVERIFY(finishes(c().refreshPreview()));
        QVERIFY(!c().previewBytes());
    }

    void tooTallPreviewTellsWhyUntilTheNextEdit_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message"); // empty: the failure is not told
        const QString shorten = QStringLiteral(" Shorten it to see the preview.");
        QTest::newRow("client address")
            << "tall clientAddress"
            << QStringLiteral("The client address is too tall to fit on a page.") + shorten;
        QTest::newRow("a pricing line")
            << "tall pricing" << QStringLiteral("A pricing line is too tall to fit on a page.") + shorten;
        QTest::newRow("no field") << "tall"
                                  << QStringLiteral("Part of the proposal is too tall to fit on a page.") +
                                         shorten;
        // A field without a message of its own falls back to the general text, the same as when no
        // field is named.
        QTest::newRow("unknown field")
            << "tall notes" << QStringLiteral("Part of the proposal is too tall to fit on a page.") + shorten;
        QTest::newRow("other failure") << "fail" << QString();
    }
    void tooTallPreviewTellsWhyUntilTheNextEdit() {
        QFETCH(QString, title);
        QFETCH(QString, message);
        const std::optional<QString> told = message.isEmpty() ? std::nullopt : std::optional(message);
        // Starts with a preview that works, so that its disappearance shows the failed build has
        // been handled.
        QVERIFY(finishes(c().refreshPreview()));
        QVERIFY(c().previewBytes());

        type(title);
        m_fixture->timers.advance(WorkspaceController::previewDelay);
        QVERIFY(QTest::qWaitFor([&] { return !c().previewBytes(); }, 3000));
        QCOMPARE(c().errorMessage(), told);
        QCOMPARE(c().previewMessage(), told);

        // The edit itself takes both messages away, before another build has started.
        type(QStringLiteral("Website redesign"));
        QCOMPARE(c().errorMessage(), std::nullopt);
        QCOMPARE(c().previewMessage(), std::nullopt);
        m_fixture->timers.advance(WorkspaceController::previewDelay);
        QVERIFY(QTest::qWaitFor([&] { return c().previewBytes() != nullptr; }, 3000));
        QCOMPARE(c().errorMessage(), std::nullopt);
    }

    void tooTallBuildOvertakenByAnEditTellsNothing() {
        // A title with "gated" holds the build until openGate(). The build keeps the title it was
        // started with, so it still fails as too tall after the edit, but its message would no
        // longer fit the proposal on screen.
        c().proposal().proposalTitle = QStringLiteral("gated tall clientAddress");
        const QFuture<void> built = c().refreshPreview();
        type(QStringLiteral("Website redesign")); // its own build stays pending: time stands still
        ControllerFixture::openGate();
        QVERIFY(finishes(built));
        QVERIFY(!c().previewBytes());
        QCOMPARE(c().errorMessage(), std::nullopt);
        QCOMPARE(c().previewMessage(), std::nullopt);
    }

    void tooTallExportTellsWhyAndOffersNothing() {
        Proposal proposal = exportable();
        proposal.proposalTitle = QStringLiteral("tall clientAddress");
        c().replaceProposal(proposal);
        Recorder recorder(c());
        const QFuture<std::optional<QByteArray>> bytes = c().prepareExport();
        QVERIFY(finishes(bytes));
        // The caller gets the layout error through the future, and the controller also puts the
        // readable text in its error message.
        QVERIFY_THROWS_EXCEPTION(LayoutError, bytes.result());
        QCOMPARE(c().errorMessage(),
                 std::optional(QStringLiteral(
                     "The client address is too tall to fit on a page. Shorten it to see the preview.")));
        QCOMPARE(recorder.exporting.back(), false);
        QCOMPARE(int(c().history().size()), 1); // the quiet save still came first
    }

    void everyBuildIsANewObject() {
        QVERIFY(finishes(c().refreshPreview()));
        const auto first = c().previewBytes();
        QVERIFY(finishes(c().refreshPreview()));
        // Compares the pointers, not the bytes: a holder of an earlier result can see that a newer
        // build has arrived.
        QVERIFY(first != c().previewBytes());
        QCOMPARE(ControllerFixture::fontLoads.load(), 1); // loaded once, then kept
    }

    // The first build is held until the second has finished, so that it comes back last.
    void latestBuildStartedWins() {
        QVERIFY(finishes(c().refreshPreview())); // fonts loaded
        c().proposal().proposalTitle = QStringLiteral("gated first");
        const QFuture<void> first = c().refreshPreview();
        c().proposal().proposalTitle = QStringLiteral("second");
        const QFuture<void> second = c().refreshPreview();
        QVERIFY(finishes(second));
        // Proves that the first build is still held, so the second overtook it and the first one's
        // result really comes back late. It must then be dropped.
        QVERIFY(!first.isFinished());
        QVERIFY(c().previewBytes()->startsWith("pdf:second:"));
        ControllerFixture::openGate();
        QVERIFY(finishes(first));
        QVERIFY(c().previewBytes()->startsWith("pdf:second:"));
    }

    void buildsWorkOnACopy() {
        // The title is read when refreshPreview() is called. The change made while the build is
        // held must not reach it.
        c().proposal().proposalTitle = QStringLiteral("gated copy");
        const QFuture<void> built = c().refreshPreview();
        c().proposal().proposalTitle = QStringLiteral("typed meanwhile");
        ControllerFixture::openGate();
        QVERIFY(finishes(built));
        QVERIFY(c().previewBytes()->startsWith("pdf:gated copy:"));
    }

    // Receivers hear of changes in the order they connected, and stop hearing when they go.
    void connectionsEndWithTheirReceivers() {
        std::vector<QString> calls;
        QObject first;
        auto second = std::make_unique<QObject>();
        connect(&c(), &WorkspaceController::changed, &first,
                [&] { calls.push_back(QStringLiteral("first")); });
        connect(&c(), &WorkspaceController::changed, second.get(),
                [&] { calls.push_back(QStringLiteral("second")); });
        c().markChanged();
        QCOMPARE(calls, (std::vector<QString>{"first", "second"}));
        calls.clear();
        // Destroying the receiver ends its connection, so the next change calls only the first
        // lambda.
        second.reset();
        c().markChanged();
        QCOMPARE(calls, (std::vector<QString>{"first"}));
    }

    // An edit changes the proposal and marks it changed in one call.
    void editChangesAndMarksChanged() {
        int notifications = 0;
        // Serves as the connection's context and is declared after the counter, so the connection
        // ends before the counter goes away.
        QObject receiver;
        connect(&c(), &WorkspaceController::changed, &receiver, [&] { ++notifications; });
        c().edit([](Proposal& proposal) { proposal.proposalTitle = QStringLiteral("edited"); });
        QCOMPARE(c().proposal().proposalTitle, QStringLiteral("edited"));
        QCOMPARE(c().status(), saving);
        QCOMPARE(notifications, 1);
    }
};

// Runs the tests with a core application, which gives the event loop that the waits need without a
// display. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestWorkspaceController)
#include "test_workspace_controller.moc"
