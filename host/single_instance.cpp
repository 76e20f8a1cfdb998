#include "host/single_instance.h"

#include "app/storage/private_files.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <sddl.h>

#include <vector>
#else
#include <unistd.h>
#endif

namespace ventrale {

namespace {

const QByteArray activateRequest = "activate\n";
const QByteArray activatedAnswer = "activated\n";

// A lock is empty between the moment its maker creates it and the moment it writes it; an
// unreadable one is given this long to be written before it counts as not a lock.
constexpr std::chrono::milliseconds lockWriteTime = std::chrono::milliseconds(300);
// Another start replacing the lock at the same moment is done in far less.
constexpr std::chrono::milliseconds replaceWaitTime = std::chrono::seconds(1);
// Between two tries to reach a running program that does not listen yet.
constexpr unsigned long connectRetryMs = 20;
// How long the running program's first answer is waited for before it is asked again.
constexpr std::chrono::milliseconds firstAnswerWait = std::chrono::milliseconds(500);

QString cleanFolder(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QByteArray folderHash(QString folder) {
#ifdef Q_OS_WIN
    folder = folder.toCaseFolded();
#endif
    return QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
}

// Whether the lock's host line names the computer this runs on, as the lock file spells it.
bool isThisComputer(const QString& host) {
#ifdef Q_OS_WIN
    return host.compare(qEnvironmentVariable("COMPUTERNAME"), Qt::CaseInsensitive) == 0;
#else
    return host == QSysInfo::machineHostName();
#endif
}

// A host line that could name a computer; anything else is not a lock of ours.
bool isHostName(const QString& host) {
    constexpr qsizetype longestHostName = 255;
    return !host.isEmpty() && host.size() <= longestHostName &&
           std::none_of(host.cbegin(), host.cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

#ifdef Q_OS_WIN
// The current user's security identifier as text ("S-1-5-21-…"), empty when it cannot be read.
QString currentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return QString();
    QString sid;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    LPWSTR text = nullptr;
    if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) {
        sid = QString::fromWCharArray(text);
        LocalFree(text);
    }
    CloseHandle(token);
    return sid;
}
#else
// A folder in which no one but this user can make names.
bool onlyUserMakesNamesIn(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid() &&
           !(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
}
#endif

} // namespace

SingleInstance::SingleInstance(const QString& storeFolder, std::chrono::milliseconds answerTimeout,
                               QObject* parent)
    : QObject(parent)
    , m_folder(storeFolder.isEmpty() ? QString() : cleanFolder(storeFolder))
    , m_answerTimeout(answerTimeout)
    , m_lock(m_folder + QStringLiteral("/instance.lock")) {
    // Only a lock left by a program that is gone is stale, however long this one runs.
    m_lock.setStaleLockTime(0);
    // Only the same user may connect.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                // Nothing else is asked of this program, and nothing the peer sends is used.
                if (socket->readLine(64) == activateRequest) {
                    Q_EMIT activationRequested();
                    socket->write(activatedAnswer);
                }
                socket->disconnectFromServer();
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

// Another user could make a name in the shared temporary folder before this one does, and answer
// in its place. On Linux the name goes in the user's runtime folder, else in the store's folder; on
// Windows, where pipes share one namespace, it holds the user's identifier.
QString SingleInstance::serverName(const QString& storeFolder) {
    const QString folder = cleanFolder(storeFolder);
#ifdef Q_OS_WIN
    return QStringLiteral("ventrale-") + currentUserSid() + u'-' + QString::fromLatin1(folderHash(folder));
#else
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeFolder.isEmpty() && onlyUserMakesNamesIn(runtimeFolder))
        return cleanFolder(runtimeFolder) + QStringLiteral("/ventrale-") +
               QString::fromLatin1(folderHash(folder));
    return folder + QStringLiteral("/instance.socket");
#endif
}

SingleInstance::Start SingleInstance::start() {
    // Without a folder there is no store to share; run as the only one.
    const bool haveFolder = !m_folder.isEmpty() && makePrivateFolder(m_folder);
    if (!haveFolder)
        return Start::First;
    if (m_lock.tryLock()) {
        keepLockPrivate();
        listen();
        return Start::First;
    }
    if (m_lock.error() != QLockFile::LockFailedError)
        return Start::First; // the lock file cannot be made at all: nothing to share it with
    m_lockHost = otherComputerOfLock();
    if (!m_lockHost.isEmpty())
        return Start::OtherComputer;
    return takeOver();
}

SingleInstance::Start SingleInstance::takeOver() {
    if (replaceLock()) {
        keepLockPrivate();
        listen();
        return Start::First;
    }
    return askRunningToActivate() ? Start::Signalled : Start::Unreachable;
}

// The computer a readable lock names when it is not this one; empty for anything else.
QString SingleInstance::otherComputerOfLock() const {
    const QFileInfo entry(m_lock.fileName());
    qint64 pid = 0;
    QString host;
    if (entry.isSymLink() || !entry.isFile() || !m_lock.getLockInfo(&pid, &host, nullptr))
        return QString();
    return isHostName(host) && !isThisComputer(host) ? host : QString();
}

// Frees the lock's name and takes the lock, unless a running program holds it.
bool SingleInstance::replaceLock() {
    // One start at a time replaces it, under the name with which QLockFile itself clears the lock
    // of a program that is gone.
    QLockFile replacing(m_lock.fileName() + QStringLiteral(".rmlock"));
    if (!replacing.tryLock(replaceWaitTime))
        return false;
    return removeLockEntry() && m_lock.tryLock();
}

bool SingleInstance::removeLockEntry() {
    const QString path = m_lock.fileName();
    const QFileInfo entry(path);
    // A link is never a lock of ours: the link goes, what it points at stays.
    if (entry.isSymLink())
        return QFile::remove(path);
    // An empty folder goes; one that holds something is kept beside.
    if (entry.isDir())
        return QDir().rmdir(path) || QDir().rename(path, path + QStringLiteral(".unreadable"));
    if (!entry.exists())
        return true; // the program that held it has ended meanwhile
    if (!entry.isFile())
        return QFile::remove(path);
    QDeadlineTimer writing(lockWriteTime);
    while (!m_lock.getLockInfo(nullptr, nullptr, nullptr) && !writing.hasExpired())
        QThread::msleep(10);
    // Fails while a running program holds the lock: the system keeps it locked for its holder.
    return m_lock.removeStaleLockFile();
}

// The lock names this computer and the program's process; like the rest of the folder it is the
// user's alone (on Windows the folder's access rules see to that).
void SingleInstance::keepLockPrivate() {
#ifndef Q_OS_WIN
    QFile::setPermissions(m_lock.fileName(), QFile::ReadOwner | QFile::WriteOwner);
#endif
}

void SingleInstance::listen() {
    const QString name = serverName(m_folder);
    if (m_server.listen(name))
        return;
    // A program that is gone may have left its socket behind; the lock says it is not in use, and
    // no one else can make a name there.
    QLocalServer::removeServer(name);
    m_server.listen(name);
}

bool SingleInstance::askRunningToActivate() {
    const QDeadlineTimer deadline(m_answerTimeout);
    // A connection can be lost before the running program takes it (wine's pipes lose one now and
    // then when it starts to listen at that moment): one that stays silent while it is open is
    // given up for a new one, waited on twice as long each time. A program that is only slow to
    // answer is then asked more than once, and comes to the front all the same.
    for (std::chrono::milliseconds patience = firstAnswerWait;; patience *= 2) {
        switch (askOnce(deadline, std::min(deadline, QDeadlineTimer(patience)))) {
        case Answer::Activated:
            return true;
        case Answer::Other:
            return false;
        case Answer::None:
            if (deadline.hasExpired())
                return false;
        }
    }
}

SingleInstance::Answer SingleInstance::askOnce(QDeadlineTimer deadline, QDeadlineTimer answerDeadline) {
    QLocalSocket socket;
    socket.setReadBufferSize(activatedAnswer.size());
    // When two start at once, the one that took the lock may not listen yet.
    for (;;) {
        socket.connectToServer(serverName(m_folder));
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return Answer::None;
        QThread::msleep(connectRetryMs);
    }
    // Unanswered while the connection stays open: asked again on a new one.
    const auto silent = [&socket] {
        return socket.state() == QLocalSocket::ConnectedState ? Answer::None : Answer::Other;
    };
    socket.write(activateRequest);
    if (!socket.waitForBytesWritten(int(answerDeadline.remainingTime())))
        return silent();
    // The one answer accepted, read no further than its length.
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < activatedAnswer.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(answerDeadline.remainingTime())))
            return silent();
        answer += socket.read(activatedAnswer.size() - answer.size());
    }
    return answer == activatedAnswer ? Answer::Activated : Answer::Other;
}

} // namespace ventrale
