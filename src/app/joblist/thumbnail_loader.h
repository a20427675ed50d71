// Loads thumbnails on worker threads, newest request first, and keeps a bounded cache of them.
#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <deque>

namespace picadex {

struct TThumbnail {
    QImage image;  // null when the file could not be read
    QSize pixelSize;
    int bitsPerPixel = 0;
    QString error;
    qint64 modified = -1;  // the file's modification time when it was read, in ms
};

// Decodes `path` no larger than `box`, at about that size where the file allows (a camera's own
// thumbnail, a JPEG shrunk by its decoder, a TIFF shrunk strip by strip). `upright` turns a
// photo as its orientation says; pixelSize is then the upright size. Safe on any thread.
TThumbnail LoadThumbnail(const QString& path, QSize box, bool upright = true);

// Decodes a preview image: the whole image, or a reduced copy when it exceeds `limit`.
TThumbnail LoadPreviewImage(const QString& path, QSize limit, bool upright = true);

class TThumbnailLoader : public QObject {
    Q_OBJECT

  public:
    explicit TThumbnailLoader(QSize box, QObject* parent = nullptr);
    ~TThumbnailLoader() override;

    QSize box() const { return box_; }
    // The cached thumbnail, or null (then call request()).
    const TThumbnail* find(const QString& path) const;
    // Queues `path` unless it is cached or queued already. The newest request is served first,
    // so what the view painted last (what is on screen) comes before what scrolled away; the
    // queue forgets its oldest requests beyond a limit (they are asked for again when painted).
    void request(const QString& path);
    // Whether photos are turned as their orientation says (the default). True when that
    // changed: every thumbnail is then made again.
    bool setUpright(bool upright);
    // Forgets the cached thumbnail (the file changed).
    void forget(const QString& path);
    // Drops every queued request (the list was cleared).
    void cancelPending();
    // Waits until no request is queued or running; for tests and shutdown.
    void waitForIdle();

  signals:
    void ready(const QString& path);

  private:
    void runOne();
    void store(const QString& path, const TThumbnail& thumbnail, int generation);

    QSize box_;
    QThreadPool pool_;
    QMutex mutex_;
    std::deque<QString> queue_;  // guarded by mutex_
    QSet<QString> waiting_;      // queued or running; GUI thread only
    QCache<QString, TThumbnail> cache_;
    std::atomic<bool> upright_{true};
    std::atomic<int> generation_{0};  // counts changes of upright_
};

}  // namespace picadex
