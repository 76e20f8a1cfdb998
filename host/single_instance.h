#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace ventrale {

// One running program per store: the first to start holds a lock file in the store's folder and
// listens under a name made from the folder's path; a later start finds the lock taken, asks the
// running program to come to the front and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Start {
        // This is the only one: go on.
        First,
        // Another one runs and was asked to come to the front.
        Signalled,
        // Another one holds the lock but did not answer.
        Unreachable,
    };

    explicit SingleInstance(const QString& storeFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock (also one left by a program that is gone) or reaches the one that holds it,
    // waiting at most answerTimeoutMs for its answer.
    Start start();

    static constexpr int answerTimeoutMs = 5000;
    // The local server's name for a store's folder.
    static QString serverName(const QString& storeFolder);

Q_SIGNALS:
    // A later start asked this one to come to the front.
    void activationRequested();

private:
    void listen();
    bool askRunningToActivate();

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
};

} // namespace ventrale
