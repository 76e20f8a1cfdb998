#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace ventrale::testing {

// Starts a program for a test. wine now and then fails to create a process while other tests start
// and end theirs; that is no fault of the program's, so a start that failed is tried again, three
// times in all.
inline bool startWithRetries(QProcess& process, const QString& program, const QStringList& arguments) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        process.start(program, arguments);
        if (process.waitForStarted())
            return true;
        if (process.error() != QProcess::FailedToStart)
            return false;
        qWarning("%s did not start: %s", qPrintable(program), qPrintable(process.errorString()));
    }
    return false;
}

} // namespace ventrale::testing
