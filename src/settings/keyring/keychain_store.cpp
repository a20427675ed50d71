/*
 * Wraps QtKeychain's asynchronous jobs so that each read, write or remove returns a TSecretResult
 * directly. Each public call first checks that it runs on the application object's thread. It then
 * creates a job for the configured service with the insecure fallback turned off and hands it to
 * runJob. runJob spins a local event loop until the job's finished signal or a single-shot timer
 * quits it, then maps QtKeychain's error to the result's status and text.
 */
#include "settings/keyring/keychain_store.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace picadex {

namespace {

enum class Op { Read, Write, Remove };

// Starts `job` and waits for it. The job deletes itself when it finishes, also after a
// timeout, so a late answer never reaches freed memory.
TSecretResult runJob(QKeychain::Job* job, Op op, int timeoutMs) {
    struct Outcome {
        bool finished = false;
        QKeychain::Error error = QKeychain::NoError;
        QString errorString;
        QString text;
    };
    // The lambda's copy keeps the outcome alive, and the connection's context is the local loop,
    // so the lambda is no longer called once runJob returns.
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    job->setAutoDelete(true);
    QObject::connect(
        job, &QKeychain::Job::finished, &loop, [outcome, op, &loop](QKeychain::Job* j) {
            outcome->finished = true;
            outcome->error = j->error();
            outcome->errorString = j->errorString();
            if (op == Op::Read && j->error() == QKeychain::NoError) {
                outcome->text = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
            }
            loop.quit();
        });
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    job->start();
    timer.start(timeoutMs);
    // The flag is checked first in case the job finished during start(), when quit would have come
    // before exec; user input is held back while waiting, but timers still fire.
    if (!outcome->finished) loop.exec(QEventLoop::ExcludeUserInputEvents);

    TSecretResult result;
    if (!outcome->finished) {
        result.error = QStringLiteral("the keyring did not answer in time");
        return result;
    }
    switch (outcome->error) {
        case QKeychain::NoError:
            result.status = TSecretResult::Status::Ok;
            result.text = outcome->text;
            break;
        // Removing an absent entry counts as success because the key ends up gone either way;
        // reads and writes report NotFound.
        case QKeychain::EntryNotFound:
            result.status =
                op == Op::Remove ? TSecretResult::Status::Ok : TSecretResult::Status::NotFound;
            break;
        default:
            result.error = outcome->errorString.isEmpty() ? QStringLiteral("keyring error")
                                                          : outcome->errorString;
            break;
    }
    return result;
}

TSecretResult noApplication() {
    TSecretResult result;
    result.error = QStringLiteral("the keyring needs a running application object");
    return result;
}

// Calls from another thread, or made before the application object exists, get an error at once
// instead of running a job.
bool canRunJobs() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

TKeychainStore::TKeychainStore(QString service, int timeoutMs)
    : service_(std::move(service)), timeoutMs_(timeoutMs) {}

TSecretResult TKeychainStore::read(const QString& key) {
    if (!canRunJobs()) return noApplication();
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setInsecureFallback(false);
    job->setKey(key);
    return runJob(job, Op::Read, timeoutMs_);
}

TSecretResult TKeychainStore::write(const QString& key, const QString& text) {
    if (!canRunJobs()) return noApplication();
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(text);
    return runJob(job, Op::Write, timeoutMs_);
}

TSecretResult TKeychainStore::remove(const QString& key) {
    if (!canRunJobs()) return noApplication();
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setInsecureFallback(false);
    job->setKey(key);
    return runJob(job, Op::Remove, timeoutMs_);
}

}  // namespace picadex
