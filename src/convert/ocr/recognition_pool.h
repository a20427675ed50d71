// Text recognition of many pictures at once, one recogniser per thread, as many threads as the
// machine has cores; results come back in the order they are asked for.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "pdf/text_layer.h"

namespace picadex {

struct TRecognitionResult {
    bool ok = false;
    pdf::TTextLayer layer;  // the words, in the pixels of the picture as decoded
    QString error;          // why there is no layer
};

class TRecognitionPool {
  public:
    // `languages` as the recogniser takes them ("eng", "eng+deu"); `threads` 0 uses every core.
    explicit TRecognitionPool(QString languages, int threads = 0);
    ~TRecognitionPool();
    TRecognitionPool(const TRecognitionPool&) = delete;
    TRecognitionPool& operator=(const TRecognitionPool&) = delete;

    // Recognises the picture in `bytes` (an image file's bytes), or the file at `path` when
    // `bytes` is empty, turned upright by `orientation` (1 to 8, as drawn on the page). Waits
    // while the queue is full, so pictures waiting in memory stay few.
    std::shared_future<TRecognitionResult> Submit(const QString& path, const QByteArray& bytes,
                                                  int orientation = 1);

    // Ends what runs as soon as the recognisers notice; waiting results end with an error.
    void Stop();

  private:
    struct Job {
        QString path;
        QByteArray bytes;
        int orientation = 1;
        std::promise<TRecognitionResult> result;
    };
    void Work();

    const QString languages_;
    const int threads_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace picadex
