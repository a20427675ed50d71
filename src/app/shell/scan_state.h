// What the main window and its directory-scanning thread share.
#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <atomic>

namespace picadex {

struct TScanState {
    // Atomic so the scanning thread can check it without taking the mutex.
    std::atomic<bool> stop{false};
    QElapsedTimer started;

    void setCurrent(const QString& path) {
        // The path is written by one thread and read by the other, so both sides lock.
        QMutexLocker lock(&mutex);
        current_ = path;
    }
    QString current() {
        QMutexLocker lock(&mutex);
        return current_;
    }
    // Meaningful only after the owner has started the timer.
    qint64 elapsedMs() const { return started.elapsed(); }

  private:
    QMutex mutex;
    QString current_;
};

}  // namespace picadex
