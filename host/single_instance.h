#pragma once

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>

namespace ventrale {

// One running program per store: the first to start holds a lock file in the store's folder and
// listens under a name in a folder where only the user can make names; a later start finds the
// lock taken, asks the running program to come to the front and ends. A lock that no running
// program on this computer holds (one left behind, one of another program, something that is not
// a lock at all) is replaced; a lock made on another computer is replaced once the user agrees.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Start {
        // This is the only one: go on.
        First,
        // Another one runs and was asked to come to the front.
        Signalled,
        // Another one on this computer holds the lock but did not answer.
        Unreachable,
        // The lock was made on the computer lockHost() names, where a program may still run;
        // takeOver() once the user agrees.
        OtherComputer,
    };

    static constexpr std::chrono::milliseconds defaultAnswerTimeout = std::chrono::seconds(5);

    // A later start waits at most answerTimeout for the running one to listen and answer.
    explicit SingleInstance(const QString& storeFolder,
                            std::chrono::milliseconds answerTimeout = defaultAnswerTimeout,
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock (also one left by a program that is gone) or reaches the one that holds it.
    Start start();
    // The computer named in the lock, after start() gave OtherComputer.
    QString lockHost() const { return m_lockHost; }
    // Replaces a lock that no running program on this computer holds and goes on as the first;
    // else reaches the one that holds it. Never gives OtherComputer.
    Start takeOver();

    // The local server's name for a store's folder.
    static QString serverName(const QString& storeFolder);

Q_SIGNALS:
    // A later start asked this one to come to the front.
    void activationRequested();

private:
    QString otherComputerOfLock() const;
    bool replaceLock();
    bool removeLockEntry();
    void keepLockPrivate();
    void listen();
    bool askRunningToActivate();
    enum class Answer { Activated, Other, None };
    // One request on a new connection, made until deadline and answered until answerDeadline.
    Answer askOnce(QDeadlineTimer deadline, QDeadlineTimer answerDeadline);

    QString m_folder;
    std::chrono::milliseconds m_answerTimeout;
    QLockFile m_lock;
    QLocalServer m_server;
    QString m_lockHost;
};

} // namespace ventrale
