#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

namespace ventrale {

// Calls done(future) on the context's thread once the future has finished: exactly once, and not
// at all when the context goes first. Not a continuation: in Qt 6.4 a continuation attached with
// then() just as the work ends can run a second time, its state already moved out, and crash. A
// watcher hears of the end through the future's own lock, once.
template <typename T, typename Done>
void whenFinished(const QFuture<T>& future, QObject* context, Done done) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         done(watcher->future());
                     });
    watcher->setFuture(future);
}

// As whenFinished, with the future's result; nothing is called when the work ended without one
// (cancelled, or failed with an exception), as then() does with a continuation taking the value.
template <typename T, typename Done> void whenResult(const QFuture<T>& future, QObject* context, Done done) {
    whenFinished(future, context, [done = std::move(done)](QFuture<T> finished) mutable {
        if (finished.resultCount() > 0 && !finished.isCanceled())
            done(finished.result());
    });
}

} // namespace ventrale
