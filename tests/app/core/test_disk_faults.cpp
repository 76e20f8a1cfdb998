#include "app/storage/saved_documents.h"
#include "controller_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

using namespace ventrale;

namespace {

const QString saving = QStringLiteral("Saving…");
const QString draftSaved = QStringLiteral("Draft saved on this device");
const QString draftFailed = QStringLiteral("Could not save on this device");
const QString listSaved = QStringLiteral("Proposal saved on this device.");
const QString listFailed = QStringLiteral("Could not save on this device.");

// Why this process cannot mount file systems, or empty when it can.
QString mountsUnavailable = QStringLiteral("mounts are tried on Linux only");

#ifdef Q_OS_LINUX
// Run before any thread exists. Everything mounted afterwards lives in a mount namespace of this
// process alone: nothing outside it sees the mounts, and they all go when it ends, however it ends.
QString enterPrivateMountNamespace() {
    if (geteuid() != 0)
        return QStringLiteral("mounting needs root");
    if (::unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("no mount namespace of its own: ") +
               QString::fromLocal8Bit(std::strerror(errno));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts would be seen outside: ") +
               QString::fromLocal8Bit(std::strerror(errno));
    return {};
}
#endif

// A file system mounted on a folder of a test's own, unmounted when this goes, also when a check
// failed halfway.
class Mount {
public:
    Mount() = default;
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount() { unmount(); }

    bool tmpfs([[maybe_unused]] const QString& folder, [[maybe_unused]] const char* options) {
#ifdef Q_OS_LINUX
        m_folder = QFile::encodeName(folder);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
#endif
        return m_mounted;
    }
    // The folder bound onto itself, read-only.
    bool readOnly([[maybe_unused]] const QString& folder) {
#ifdef Q_OS_LINUX
        m_folder = QFile::encodeName(folder);
        m_mounted = ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (m_mounted &&
            ::mount(nullptr, m_folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            unmount();
#endif
        return m_mounted;
    }
    void unmount() {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
#endif
        m_mounted = false;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Fills the file system of folder to the last byte with one file, which is returned.
QString fillUp(const QString& folder) {
    const QString path = folder + QStringLiteral("/filler");
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {};
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // The last part of a block may still fit.
    while (filler.write("f", 1) == 1) {
    }
    return path;
}

enum class Fault { FolderDeleted, FolderReplacedByFile, DiskFull, ReadOnlyMount };

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestDiskFaults : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ControllerFixture> m_fixture;
    WorkspaceController& c() { return *m_fixture->controller; }

    // Types a title and lets the autosave it schedules run; false when it never reported.
    bool typeAndAutosave(const QString& title) {
        c().proposal().proposalTitle = title;
        c().markChanged();
        m_fixture->timers.advance(WorkspaceController::autosaveDelay);
        return QTest::qWaitFor([&] { return c().status() != saving; }, 5000);
    }
    std::optional<bool> save() {
        const QFuture<bool> saved = c().saveToHistory();
        if (!QTest::qWaitFor([&] { return saved.isFinished(); }, 5000))
            return std::nullopt;
        return saved.result();
    }
    QStringList temporaries() const {
        return QDir(m_fixture->store->folder())
            .entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::System);
    }
    std::optional<QString> draftTitleOnDisk() {
        const std::optional<Proposal> draft =
            parseDraft(QString::fromUtf8(m_fixture->fileBytes(draftDocument)), c().descriptor().fromJson);
        return draft ? std::optional(draft->proposalTitle) : std::nullopt;
    }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<ControllerFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // The folder of the documents goes away or cannot be written while the program runs: each
    // failed write says so on the status line and leaves the documents on disk as they were; the
    // saved list in memory keeps the save; once the fault is mended, the next change and the next
    // save put everything on disk again.
    void unusableFolderIsReportedAndLosesNothing_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("writesFail");
        // The folder is made again by the next write.
        QTest::newRow("folder deleted") << Fault::FolderDeleted << false;
        QTest::newRow("folder replaced by a file") << Fault::FolderReplacedByFile << true;
        QTest::newRow("disk full") << Fault::DiskFull << true;
        QTest::newRow("read-only mount") << Fault::ReadOnlyMount << true;
    }
    void unusableFolderIsReportedAndLosesNothing() {
        QFETCH(Fault, fault);
        QFETCH(bool, writesFail);
        const bool mounts = fault == Fault::DiskFull || fault == Fault::ReadOnlyMount;
        if (mounts && !mountsUnavailable.isEmpty())
            QSKIP(qPrintable(QStringLiteral("skipped: ") + mountsUnavailable));
        const QString folder = m_fixture->store->folder();
        Mount mount;
        if (fault == Fault::DiskFull)
            QVERIFY(mount.tmpfs(m_fixture->base.path(), "size=512k,mode=0700"));

        QVERIFY(typeAndAutosave(QStringLiteral("before")));
        QCOMPARE(save(), std::optional(true));
        m_fixture->store->waitForIdle();
        const QString id = *c().currentId();
        const QByteArray draftBefore = m_fixture->fileBytes(draftDocument);
        const QByteArray historyBefore = m_fixture->fileBytes(historyDocument);
        QVERIFY(!draftBefore.isEmpty() && !historyBefore.isEmpty());

        QString filler;
        switch (fault) {
        case Fault::FolderDeleted:
            QVERIFY(QDir(folder).removeRecursively());
            break;
        case Fault::FolderReplacedByFile: {
            QVERIFY(QDir(folder).removeRecursively());
            QFile inTheWay(folder);
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
            break;
        }
        case Fault::DiskFull:
            filler = fillUp(m_fixture->base.path());
            QVERIFY(!filler.isEmpty());
            break;
        case Fault::ReadOnlyMount:
            QVERIFY(mount.readOnly(folder));
            break;
        }

        QVERIFY(typeAndAutosave(QStringLiteral("after the fault")));
        QCOMPARE(c().status(), writesFail ? draftFailed : draftSaved);
        QCOMPARE(save(), std::optional(!writesFail));
        QCOMPARE(c().status(), writesFail ? listFailed : listSaved);
        QCOMPARE(int(c().history().size()), 1);
        QCOMPARE(c().history().front().data.proposalTitle, QStringLiteral("after the fault"));
        m_fixture->store->waitForIdle();
        if (writesFail && QFileInfo(folder).isDir()) {
            QCOMPARE(m_fixture->fileBytes(draftDocument), draftBefore);
            QCOMPARE(m_fixture->fileBytes(historyDocument), historyBefore);
            QCOMPARE(temporaries(), QStringList());
        }

        switch (fault) {
        case Fault::FolderDeleted:
            break;
        case Fault::FolderReplacedByFile:
            QVERIFY(QFile::remove(folder));
            break;
        case Fault::DiskFull:
            QVERIFY(QFile::remove(filler));
            break;
        case Fault::ReadOnlyMount:
            mount.unmount();
            break;
        }

        QVERIFY(typeAndAutosave(QStringLiteral("mended")));
        QCOMPARE(c().status(), draftSaved);
        QCOMPARE(draftTitleOnDisk(), std::optional(QStringLiteral("mended")));
        QCOMPARE(save(), std::optional(true));
        QCOMPARE(c().status(), listSaved);
        m_fixture->store->waitForIdle();
        const std::optional<std::vector<HistoryEntry>> history =
            parseHistory(QString::fromUtf8(m_fixture->fileBytes(historyDocument)), c().descriptor().fromJson,
                         12, savedTimeFromEpoch(0));
        QVERIFY(history);
        QCOMPARE(int(history->size()), 1);
        QCOMPARE(history->front().id, id);
        QCOMPARE(history->front().data.proposalTitle, QStringLiteral("mended"));
        QCOMPARE(m_fixture->fileBytes(currentDocument), id.toUtf8());
    }

    // The folder went away with the saved list in it, and the program is closed after the next
    // autosave without another save: the saved list and the entry the draft belongs to are there
    // at the next start all the same.
    void savedListIsWrittenAgainWhenTheFolderWasDeleted() {
        QVERIFY(typeAndAutosave(QStringLiteral("first")));
        QCOMPARE(save(), std::optional(true));
        c().newProposal();
        QVERIFY(typeAndAutosave(QStringLiteral("second")));
        QCOMPARE(save(), std::optional(true));
        m_fixture->store->waitForIdle();
        const QByteArray history = m_fixture->fileBytes(historyDocument);
        const QByteArray current = m_fixture->fileBytes(currentDocument);
        QVERIFY(QDir(m_fixture->store->folder()).removeRecursively());

        QVERIFY(typeAndAutosave(QStringLiteral("second, edited")));
        QCOMPARE(c().status(), draftSaved);
        m_fixture->store->waitForIdle();
        QCOMPARE(m_fixture->fileBytes(historyDocument), history);
        QCOMPARE(m_fixture->fileBytes(currentDocument), current);
        QCOMPARE(draftTitleOnDisk(), std::optional(QStringLiteral("second, edited")));

        ControllerFixture restarted;
        QDir().mkpath(restarted.store->folder());
        for (const QString& document : {draftDocument, historyDocument, currentDocument})
            restarted.putFile(document, m_fixture->fileBytes(document));
        const QFuture<void> loaded = restarted.controller->loadSavedState();
        QVERIFY(QTest::qWaitFor([&] { return loaded.isFinished(); }, 5000));
        QCOMPARE(int(restarted.controller->history().size()), 2);
        QCOMPARE(restarted.controller->currentId(), c().currentId());
        QCOMPARE(restarted.controller->proposal().proposalTitle, QStringLiteral("second, edited"));
    }

    // A document of 600 MiB is not read (the start-up goes on as without it, as for any document
    // the store does not read), and it is moved aside whole, not copied, before anything replaces it.
    void hugeDocumentIsKeptAsideUnread_data() {
        QTest::addColumn<QString>("document");
        QTest::newRow("draft") << draftDocument;
        QTest::newRow("saved list") << historyDocument;
    }
    void hugeDocumentIsKeptAsideUnread() {
        QFETCH(QString, document);
        constexpr qint64 size = 600LL * 1024 * 1024;
        m_fixture->putFile(document, "[{\"id\":\"proposal-1\",\"data\":{\"notes\":\"");
        {
            // Sparse: it takes no room on the disk, and reads like any other file of its length.
            QFile file(m_fixture->path(document));
            QVERIFY(file.resize(size));
        }
        const QFileInfo before(m_fixture->path(document));
#ifdef Q_OS_LINUX
        struct stat original {};
        QCOMPARE(::stat(QFile::encodeName(before.filePath()).constData(), &original), 0);
#endif

        const QFuture<void> loaded = c().loadSavedState();
        QVERIFY(QTest::qWaitFor([&] { return loaded.isFinished(); }, 10000));
        QCOMPARE(c().status(), QString());
        QCOMPARE(c().proposal().proposalTitle, QString());
        QVERIFY(c().history().empty());
        QVERIFY(c().previewBytes());

        QVERIFY(typeAndAutosave(QStringLiteral("new work")));
        QCOMPARE(c().status(), draftSaved);
        QCOMPARE(save(), std::optional(true));
        m_fixture->store->waitForIdle();
        const QString aside = m_fixture->path(document + QStringLiteral(".unreadable"));
        QCOMPARE(QFileInfo(aside).size(), size);
#ifdef Q_OS_LINUX
        struct stat moved {};
        QCOMPARE(::stat(QFile::encodeName(aside).constData(), &moved), 0);
        QCOMPARE(moved.st_ino, original.st_ino);
#endif
        QCOMPARE(draftTitleOnDisk(), std::optional(QStringLiteral("new work")));
    }
};

int main(int argc, char** argv) {
#ifdef Q_OS_LINUX
    mountsUnavailable = enterPrivateMountNamespace();
#endif
    QCoreApplication app(argc, argv);
    TestDiskFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_disk_faults.moc"
