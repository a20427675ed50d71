/*
 * Runs text recognition on a fixed number of worker threads fed from a bounded queue. Submit
 * queues a job and returns a future, starting the workers on first use. Each worker owns one
 * recogniser, takes jobs one by one and fulfils each job's promise. mutex_ guards queue_ and
 * closing_, and changed_ wakes both blocked submitters and idle workers. stop_ is atomic because
 * running recognisers poll it.
 */
#include "convert/ocr/recognition_pool.h"

#include <sched.h>

#include <algorithm>
#include <span>

#include "convert/ocr/text_recognition.h"
#include "imaging/image_loader.h"
#include "imaging/image_operations.h"
#include "imaging/qimage_conversion.h"

namespace picadex {
namespace {

// The cores this process may run on (a container or taskset may allow fewer than the machine has).
int UsableCores() {
    cpu_set_t set;
    // Counts the cores in the calling thread's affinity mask. hardware_concurrency may return 0,
    // hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

TRecognitionPool::TRecognitionPool(QString languages, int threads)
    : languages_(std::move(languages)), threads_(threads > 0 ? threads : UsableCores()) {}

// Stop first settles queued jobs and cancels running ones. Then closing_ lets idle workers leave
// their wait, and the joins wait for jobs still finishing.
TRecognitionPool::~TRecognitionPool() {
    Stop();
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

std::shared_future<TRecognitionResult> TRecognitionPool::Submit(const QString& path,
                                                                const QByteArray& bytes,
                                                                int orientation) {
    Job job{path, bytes, orientation, {}};
    std::shared_future<TRecognitionResult> result = job.result.get_future().share();
    std::unique_lock lock(mutex_);
    // Started on first use: builds without recognition never pay for the threads.
    if (workers_.empty()) {
        for (int i = 0; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
    }
    // Blocks while 2 × threads jobs are queued: with 4 threads a fifth-to-eighth job still enters,
    // a ninth waits for a worker to take one.
    changed_.wait(lock, [&] { return stop_ || queue_.size() < static_cast<size_t>(2 * threads_); });
    // stop_ is never reset, so every Submit after Stop returns at once with a "stopped" result.
    if (stop_) {
        job.result.set_value({false, {}, QStringLiteral("stopped")});
        return result;
    }
    queue_.push_back(std::move(job));
    lock.unlock();
    changed_.notify_all();
    return result;
}

void TRecognitionPool::Stop() {
    stop_ = true;
    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        // The queue is emptied under the lock, but the promises are fulfilled outside it.
        dropped.swap(queue_);
    }
    for (Job& job : dropped) job.result.set_value({false, {}, QStringLiteral("stopped")});
    changed_.notify_all();
}

void TRecognitionPool::Work() {
    TTextRecognizer recognizer;
    QString openError;
    // When opening fails, this worker keeps taking jobs and answers each with the same open error.
    const bool open = recognizer.Open(languages_, openError);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return closing_ || !queue_.empty(); });
            // Only reached empty when closing_ is set, so a worker exits only once no job remains.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Frees a queue slot, waking a Submit blocked on the limit.
        changed_.notify_all();
        TRecognitionResult result;
        if (!open) {
            result.error = openError;
        } else {
            try {
                imaging::Image picture =
                    job.bytes.isEmpty()
                        ? imaging::LoadImageFile(job.path)
                        : imaging::LoadImage(
                              std::span(reinterpret_cast<const uint8_t*>(job.bytes.constData()),
                                        static_cast<size_t>(job.bytes.size())));
                // The words are placed over the upright picture, as the page shows it.
                picture.params().Orientation = job.orientation;
                // The job's orientation replaces the file's own before turning, so the picture is
                // turned as the page draws it.
                imaging::TurnUpright(picture);
                result.ok = recognizer.Recognize(imaging::ToQImage(picture), picture.params().DpiX,
                                                 &stop_, result.layer, result.error);
            } catch (const std::exception& error) {
                result.error = QString::fromUtf8(error.what());
            }
        }
        job.result.set_value(std::move(result));
    }
}

}  // namespace picadex
