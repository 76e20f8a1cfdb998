#include "host/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace ventrale {

namespace {

const QByteArray activateRequest = "activate\n";
const QByteArray activatedAnswer = "activated\n";

} // namespace

SingleInstance::SingleInstance(const QString& storeFolder, QObject* parent)
    : QObject(parent)
    , m_folder(storeFolder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(storeFolder).absoluteFilePath()))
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

QString SingleInstance::serverName(const QString& storeFolder) {
    QString path = QDir::cleanPath(QFileInfo(storeFolder).absoluteFilePath());
#ifdef Q_OS_WIN
    path = path.toCaseFolded();
#endif
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("ventrale-") + QString::fromLatin1(hash.left(32));
}

SingleInstance::Start SingleInstance::start() {
    // Without a folder there is no store to share; run as the only one.
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return Start::First;
    if (m_lock.tryLock()) {
        listen();
        return Start::First;
    }
    if (m_lock.error() != QLockFile::LockFailedError)
        return Start::First; // the lock file cannot be made at all: nothing to share it with
    return askRunningToActivate() ? Start::Signalled : Start::Unreachable;
}

void SingleInstance::listen() {
    const QString name = serverName(m_folder);
    if (m_server.listen(name))
        return;
    // A program that is gone may have left its socket behind; the lock says it is not in use.
    QLocalServer::removeServer(name);
    m_server.listen(name);
}

bool SingleInstance::askRunningToActivate() {
    QLocalSocket socket;
    socket.connectToServer(serverName(m_folder));
    if (!socket.waitForConnected(answerTimeoutMs))
        return false;
    socket.write(activateRequest);
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return false;
    return socket.readLine(64) == activatedAnswer;
}

} // namespace ventrale
