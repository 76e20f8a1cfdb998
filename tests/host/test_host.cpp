#include "app/core/app_descriptor.h"
#include "app/core/workspace_controller.h"
#include "app/storage/document_store.h"
#include "app/ui/workspace/workspace.h"
#include "host/main_window.h"
#include "host/single_instance.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace ventrale;

class TestHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mainWindowHoldsTheWorkspaceAtItsPlace();
    void failedStartExitsWithOne();
    void bringToFrontRestoresAMinimisedWindow();
    void secondStartOnAStoreSignalsTheFirst();
    void lockThatNoRunningProgramHoldsIsTakenOver_data();
    void lockThatNoRunningProgramHoldsIsTakenOver();
    void lockOfAnotherComputerIsTakenOverOnlyWhenAsked();
    void heldLockWithoutTheExactAnswerIsUnreachable_data();
    void heldLockWithoutTheExactAnswerIsUnreachable();
    void serverNameIsWhereOnlyTheUserMakesNames_data();
    void serverNameIsWhereOnlyTheUserMakesNames();
    void laterStartWaitsForTheFirstToListen();
    void secondProgramEndsAndAKilledOneLeavesNoLock();
    void twoProgramsStartedTogetherEndWithOneWindow_data();
    void twoProgramsStartedTogetherEndWithOneWindow();

private:
    // The runtime folder of this test and of the programs it starts, which leave their sockets there.
    QTemporaryDir m_runtime;
};

namespace {

using namespace std::chrono_literals;

// A later start runs in a thread of its own: it waits for the first one's answer, which the first
// one gives from this thread's event loop.
SingleInstance::Start
startElsewhere(const QString& folder,
               std::chrono::milliseconds timeout = SingleInstance::defaultAnswerTimeout) {
    QFuture<SingleInstance::Start> started =
        QtConcurrent::run([folder, timeout] { return SingleInstance(folder, timeout).start(); });
    while (!started.isFinished()) // it gives up after its answer timeout
        QTest::qWait(10);
    return started.result();
}

// A lock file as QLockFile writes one: process id, program, host name, host id and boot id.
QByteArray lockText(qint64 pid, const QByteArray& program, const QByteArray& host,
                    const QByteArray& hostId = QSysInfo::machineUniqueId()) {
    return QByteArray::number(pid) + '\n' + program + '\n' + host + '\n' + hostId + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

// This computer's name as QLockFile writes it.
QByteArray thisComputer() {
#ifdef Q_OS_WIN
    return qgetenv("COMPUTERNAME");
#else
    return QSysInfo::machineHostName().toUtf8();
#endif
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the lock at path is this process's own.
bool lockIsOurs(const QString& path) {
    qint64 pid = 0;
    return QLockFile(path).getLockInfo(&pid, nullptr, nullptr) && pid == QCoreApplication::applicationPid();
}

// Listens under a name and sends the same reply to everyone who connects, once their request has
// come: the running program's exact answer, or what another program that took the name gives.
// Closing before the request has come would make the asker's write fail, not its reading.
class Listener : public QObject {
public:
    enum class Then { StayOpen, Close, Repeat };

    Listener(const QString& name, const QByteArray& reply, Then then)
        : m_reply(reply)
        , m_then(then) {
        QLocalServer::removeServer(name);
        m_listening = m_server.listen(name);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                if (m_then == Then::Repeat) // as fast as the peer takes it, without end
                    connect(socket, &QLocalSocket::bytesWritten, socket, [this, socket] {
                        if (socket->bytesToWrite() == 0)
                            socket->write(m_reply);
                    });
                connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    if (!socket->canReadLine())
                        return;
                    socket->readAll();
                    socket->write(m_reply);
                    if (m_then == Then::Close)
                        socket->disconnectFromServer();
                });
            }
        });
    }
    bool isListening() const { return m_listening; }

private:
    QLocalServer m_server;
    QByteArray m_reply;
    Then m_then;
    bool m_listening = false;
};

// Sets an environment variable, or removes it when value is null, until it goes out of scope.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_saved(qgetenv(name)) {
        set(value.isNull(), value);
    }
    ~EnvironmentValue() { set(!m_had, m_saved); }

private:
    void set(bool remove, const QByteArray& value) {
        if (remove)
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }
    const char* m_name;
    bool m_had;
    QByteArray m_saved;
};

QProcess* startProgram(QObject* parent, const QString& dataHome) {
    auto* program = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    program->setProcessEnvironment(environment);
    program->start(QStringLiteral(VENTRALE_BIN_DIR "/ventrale"), {});
    return program;
}

} // namespace

void TestHost::initTestCase() {
    QVERIFY(m_runtime.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
}

void TestHost::mainWindowHoldsTheWorkspaceAtItsPlace() {
    QTemporaryDir folder;
    WorkspaceController controller(
        appDescriptor(), std::make_shared<DocumentStore>(QStringLiteral("ventrale"), folder.path()));
    MainWindow window(controller);
    QSignalSpy firstFrame(&window, &MainWindow::firstFrameShown);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("Ventrale"));
    QTRY_COMPARE(firstFrame.count(), 1);
    QVERIFY(window.windowIcon().availableSizes().contains(QSize(48, 48)));
    QCOMPARE(window.size(), QSize(1280, 720));
    QCOMPARE(window.pos(), QPoint(10, 10));
    auto* workspace = qobject_cast<Workspace*>(window.centralWidget());
    QVERIFY(workspace);
    QCOMPARE(workspace->width(), 1280);
    QVERIFY(workspace->isWide());
}

void TestHost::failedStartExitsWithOne() {
#ifdef Q_OS_WIN
    // Qt itself shows a message box when no platform plugin starts, and waits for it to be closed.
    QSKIP("Qt shows a message box of its own for a missing platform plugin on Windows");
#endif
    QTemporaryDir data;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VENTRALE_BIN_DIR "/ventrale"), {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
}

void TestHost::bringToFrontRestoresAMinimisedWindow() {
    QTemporaryDir folder;
    WorkspaceController controller(
        appDescriptor(), std::make_shared<DocumentStore>(QStringLiteral("ventrale"), folder.path()));
    MainWindow window(controller);
    window.showMinimized();
    QVERIFY(QTest::qWaitFor([&] { return window.isMinimized(); }));
    window.bringToFront();
    QVERIFY(QTest::qWaitFor([&] { return !window.isMinimized(); }));
    QVERIFY(window.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void TestHost::secondStartOnAStoreSignalsTheFirst() {
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("korvani/ventrale")); // made by the first start
    SingleInstance first(folder);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.start(), SingleInstance::Start::First);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/instance.lock")));
#ifndef Q_OS_WIN
    // The folders it made and its lock are the user's alone.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const QString& made : {folder, base.filePath(QStringLiteral("korvani")),
                                QString(folder + QStringLiteral("/instance.lock"))})
        QCOMPARE(QFileInfo(made).permissions() & others, QFile::Permissions());
#endif

    QCOMPARE(startElsewhere(folder), SingleInstance::Start::Signalled);
    QCOMPARE(activations.size(), 1);
    QCOMPARE(startElsewhere(folder), SingleInstance::Start::Signalled);
    QCOMPARE(activations.size(), 2);

    // Another store is another program's.
    QTemporaryDir other;
    SingleInstance elsewhere(other.path());
    QCOMPARE(elsewhere.start(), SingleInstance::Start::First);
    QCOMPARE(activations.size(), 2);
}

// Nothing in the lock's place that a running program holds may keep the user out: it is replaced
// and the start goes on as the first, which a later start then reaches.
void TestHost::lockThatNoRunningProgramHoldsIsTakenOver_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty file") << "empty";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("host line that names no computer") << "bad host";
    QTest::newRow("empty folder") << "folder";
    QTest::newRow("folder with something in it") << "full folder";
#ifndef Q_OS_WIN // links and the names of running programs as Unix has them
    QTest::newRow("link to a file of the user's") << "link";
    QTest::newRow("dangling link") << "dangling link";
    QTest::newRow("pid now of another live ventrale") << "reused pid";
#endif
}

void TestHost::lockThatNoRunningProgramHoldsIsTakenOver() {
    QFETCH(QString, kind);
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("store"));
    QVERIFY(QDir().mkpath(folder));
    const QString lockPath = folder + QStringLiteral("/instance.lock");
    const QString usersFile = base.filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(usersFile, "the user's own words\n"));
    QProcess other; // a program of the same name that holds no lock of this store

    if (kind == u"empty") {
        QVERIFY(writeFile(lockPath, ""));
    } else if (kind == u"garbage") {
        QVERIFY(writeFile(lockPath, "\x7f"
                                    "ELF\x02\x01 not a lock at all"));
    } else if (kind == u"bad host") {
        QVERIFY(writeFile(lockPath, lockText(12345, "ventrale", "a\x1b[2Jhost", "another-host-id")));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(lockPath));
    } else if (kind == u"full folder") {
        QVERIFY(QDir().mkdir(lockPath));
        QVERIFY(writeFile(lockPath + QStringLiteral("/kept.txt"), "kept"));
    } else if (kind == u"link") {
        QVERIFY(QFile::link(usersFile, lockPath));
    } else if (kind == u"dangling link") {
        QVERIFY(QFile::link(base.filePath(QStringLiteral("nowhere")), lockPath));
    } else if (kind == u"reused pid") {
        const QString program = base.filePath(QStringLiteral("ventrale"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        other.start(program, {QStringLiteral("60")});
        QVERIFY(other.waitForStarted());
        QVERIFY(writeFile(lockPath, lockText(other.processId(), "ventrale", thisComputer())));
        // QLockFile itself takes this for a running program's lock.
        QLockFile probe(lockPath);
        probe.setStaleLockTime(0);
        QVERIFY(!probe.tryLock());
    }

    SingleInstance first(folder, 1s);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    QCOMPARE(first.start(), SingleInstance::Start::First);
    QVERIFY(lockIsOurs(lockPath));
    QCOMPARE(startElsewhere(folder), SingleInstance::Start::Signalled);
    QCOMPARE(activations.size(), 1);

    // What the entry pointed at or held is left as it was.
    QCOMPARE(readFile(usersFile), QByteArray("the user's own words\n"));
    if (kind == u"full folder")
        QCOMPARE(readFile(lockPath + QStringLiteral(".unreadable/kept.txt")), QByteArray("kept"));
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
}

// A store folder that roams or is shared may hold the lock of a program running on another
// computer: the start names that computer, leaves the lock alone, and replaces it only when asked.
void TestHost::lockOfAnotherComputerIsTakenOverOnlyWhenAsked() {
    QTemporaryDir folder;
    const QString lockPath = folder.filePath(QStringLiteral("instance.lock"));
    const QByteArray foreign =
        lockText(4242, "ventrale", "another-laptop", "0123456789abcdef0123456789abcdef");
    QVERIFY(writeFile(lockPath, foreign));

    SingleInstance declined(folder.path(), 1s);
    QCOMPARE(declined.start(), SingleInstance::Start::OtherComputer);
    QCOMPARE(declined.lockHost(), QStringLiteral("another-laptop"));
    QCOMPARE(readFile(lockPath), foreign);

    SingleInstance agreed(folder.path(), 1s);
    QCOMPARE(agreed.start(), SingleInstance::Start::OtherComputer);
    QCOMPARE(agreed.takeOver(), SingleInstance::Start::First);
    QVERIFY(lockIsOurs(lockPath));
    QCOMPARE(startElsewhere(folder.path()), SingleInstance::Start::Signalled);
}

// A lock that a running program holds is never replaced; what listens under the name is taken
// for that program only when it gives the exact answer, read no further than its length and
// waited for no longer than the time allowed.
void TestHost::heldLockWithoutTheExactAnswerIsUnreachable_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("then");    // a Listener::Then, or -1 when nothing listens
    QTest::addColumn<bool>("atOnce"); // given up on without waiting for the time allowed
    QTest::newRow("nothing listens") << QByteArray() << -1 << false;
    QTest::newRow("silence") << QByteArray() << int(Listener::Then::StayOpen) << false;
    QTest::newRow("the answer without its newline, then silence")
        << QByteArray("activated") << int(Listener::Then::StayOpen) << false;
    QTest::newRow("endless stream without a newline")
        << QByteArray(64 * 1024, 'x') << int(Listener::Then::Repeat) << true;
    QTest::newRow("the answer without its newline, then closed")
        << QByteArray("activated") << int(Listener::Then::Close) << true;
    QTest::newRow("another line") << QByteArray("yes\n") << int(Listener::Then::Close) << true;
    QTest::newRow("a longer line") << QByteArray("activated and more\n") << int(Listener::Then::StayOpen)
                                   << true;
}

void TestHost::heldLockWithoutTheExactAnswerIsUnreachable() {
    QFETCH(QByteArray, reply);
    QFETCH(int, then);
    QFETCH(bool, atOnce);
    QTemporaryDir folder;
    const QString lockPath = folder.filePath(QStringLiteral("instance.lock"));
    QLockFile held(lockPath);
    QVERIFY(held.tryLock());
    std::unique_ptr<Listener> listener;
    if (then >= 0) {
        listener = std::make_unique<Listener>(SingleInstance::serverName(folder.path()), reply,
                                              Listener::Then(then));
        QVERIFY(listener->isListening());
    }

    constexpr std::chrono::milliseconds allowed = 2s;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(startElsewhere(folder.path(), allowed), SingleInstance::Start::Unreachable);
    const qint64 took = clock.elapsed();
    QVERIFY2(took < (atOnce ? allowed.count() / 2 : allowed.count() + 2000),
             qPrintable(QString::number(took)));
    QVERIFY(lockIsOurs(lockPath)); // still the holder's, which is this process
}

// Another user must not be able to make the name first: it lies in the user's runtime folder
// when that is the user's alone, else in the store's folder.
void TestHost::serverNameIsWhereOnlyTheUserMakesNames_data() {
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("inRuntime");
    const int own = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int everyone = own | int(QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::WriteOther | QFile::ExeOther);
    QTest::newRow("private runtime folder") << "runtime" << own << true;
    QTest::newRow("no runtime folder set") << QString() << 0 << false;
    QTest::newRow("runtime folder that is missing") << "missing" << 0 << false;
    QTest::newRow("runtime folder everyone may write to") << "runtime" << everyone << false;
    QTest::newRow("runtime folder the group may write to")
        << "runtime" << (own | int(QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup)) << false;
}

void TestHost::serverNameIsWhereOnlyTheUserMakesNames() {
    QFETCH(QString, runtime);
    QFETCH(int, permissions);
    QFETCH(bool, inRuntime);
    QTemporaryDir base;
    const QString store = base.filePath(QStringLiteral("store"));
#ifdef Q_OS_WIN
    // Pipes share one namespace there: the name holds the user's identifier instead.
    QVERIFY(SingleInstance::serverName(store).startsWith(QStringLiteral("ventrale-S-1-")));
    QSKIP("no runtime folder on Windows");
#endif
    const QString runtimeFolder = runtime.isEmpty() ? QString() : base.filePath(runtime);
    if (permissions != 0) {
        QVERIFY(QDir().mkdir(runtimeFolder));
        QVERIFY(QFile::setPermissions(runtimeFolder, QFile::Permissions(permissions)));
    }
    const EnvironmentValue environment("XDG_RUNTIME_DIR",
                                       runtimeFolder.isNull() ? QByteArray() : runtimeFolder.toUtf8());

    const QString name = SingleInstance::serverName(store);
    const QString expectedFolder = inRuntime ? runtimeFolder : store;
    QCOMPARE(QFileInfo(name).absolutePath(), expectedFolder);
    // Each store has a name of its own.
    QVERIFY(SingleInstance::serverName(base.filePath(QStringLiteral("other/store"))) != name);

    SingleInstance first(store);
    QCOMPARE(first.start(), SingleInstance::Start::First);
    QVERIFY(QFileInfo::exists(name));
    QCOMPARE(startElsewhere(store), SingleInstance::Start::Signalled);
}

// When two start at once, the one that took the lock may not listen yet when the other asks.
void TestHost::laterStartWaitsForTheFirstToListen() {
    QTemporaryDir folder;
    QLockFile held(folder.filePath(QStringLiteral("instance.lock")));
    QVERIFY(held.tryLock());
    QFuture<SingleInstance::Start> later =
        QtConcurrent::run([path = folder.path()] { return SingleInstance(path).start(); });
    QTest::qWait(300);
    QVERIFY(!later.isFinished());
    Listener running(SingleInstance::serverName(folder.path()), "activated\n", Listener::Then::Close);
    QVERIFY(running.isListening());
    QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), 10000);
    QCOMPARE(later.result(), SingleInstance::Start::Signalled);
}

// The real program: a second start ends with 0 and leaves the first running; a first one that is
// killed leaves a lock that the next start takes over.
void TestHost::secondProgramEndsAndAKilledOneLeavesNoLock() {
#ifdef Q_OS_WIN
    // The started program keeps its documents in the user's AppData folder, which no environment
    // variable moves on Windows; scripts/windows-window starts the installed program twice instead.
    QSKIP("a started program's data folder cannot be moved on Windows");
#endif
    QTemporaryDir data;
    const QString folder = data.filePath(QStringLiteral("korvani/Ventrale/ventrale"));
    QProcess* first = startProgram(this, data.path());
    QVERIFY(first->waitForStarted());
    // Running once it holds the lock (asking before then would take the lock here) and answers.
    QVERIFY(
        QTest::qWaitFor([&] { return QFileInfo::exists(folder + QStringLiteral("/instance.lock")); }, 30000));
    QVERIFY(
        QTest::qWaitFor([&] { return startElsewhere(folder) == SingleInstance::Start::Signalled; }, 30000));

    QProcess* second = startProgram(this, data.path());
    QVERIFY(second->waitForFinished(60000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);

    first->kill();
    QVERIFY(first->waitForFinished());
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/instance.lock")));
    QCOMPARE(SingleInstance(folder).start(), SingleInstance::Start::First);
}

// Started at the same moment, over no lock, a dead program's or an unreadable one, one program
// opens its window and the other ends at once with 0, without a message that keeps it open.
void TestHost::twoProgramsStartedTogetherEndWithOneWindow_data() {
#ifdef Q_OS_WIN
    // The started program keeps its documents in the user's AppData folder, which no environment
    // variable moves on Windows; scripts/windows-window starts the installed program twice instead.
    QSKIP("a started program's data folder cannot be moved on Windows");
#endif
    QTest::addColumn<QByteArray>("lock");
    QTest::newRow("no lock") << QByteArray();
    QProcess gone; // a start that fails at once
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    gone.setProcessEnvironment(environment);
    gone.start(QStringLiteral(VENTRALE_BIN_DIR "/ventrale"), {});
    QVERIFY(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    QVERIFY(gone.waitForFinished(30000));
    QTest::newRow("lock of a program that is gone") << lockText(gonePid, "ventrale", thisComputer());
    QTest::newRow("unreadable lock") << QByteArray("garbage");
}

void TestHost::twoProgramsStartedTogetherEndWithOneWindow() {
    QFETCH(QByteArray, lock);
    for (int round = 0; round < 4; ++round) {
        QTemporaryDir data;
        const QString folder = data.filePath(QStringLiteral("korvani/Ventrale/ventrale"));
        if (!lock.isNull()) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(writeFile(folder + QStringLiteral("/instance.lock"), lock));
        }
        std::unique_ptr<QProcess> one(startProgram(nullptr, data.path()));
        std::unique_ptr<QProcess> two(startProgram(nullptr, data.path()));
        QVERIFY(one->waitForStarted() && two->waitForStarted());
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return one->state() == QProcess::NotRunning || two->state() == QProcess::NotRunning; },
                30000),
            "neither program ended");
        QProcess* ended = one->state() == QProcess::NotRunning ? one.get() : two.get();
        QProcess* running = ended == one.get() ? two.get() : one.get();
        QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
        QCOMPARE(ended->exitCode(), 0);
        QCOMPARE(running->state(), QProcess::Running);
        qint64 holder = 0;
        QVERIFY(QLockFile(folder + QStringLiteral("/instance.lock")).getLockInfo(&holder, nullptr, nullptr));
        QCOMPARE(holder, running->processId());
        running->kill();
        QVERIFY(running->waitForFinished());
    }
}

QTEST_MAIN(TestHost)
#include "test_host.moc"
