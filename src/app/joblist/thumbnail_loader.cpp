#include "app/joblist/thumbnail_loader.h"

#include "app/joblist/metafile_painter.h"
#include "imaging/image_loader.h"
#include "imaging/qimage_conversion.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>

#include <exception>
#include <vector>

namespace picadex {

namespace {

// About 96 MB of thumbnails; the cost of one is its size in kilobytes.
constexpr int kCacheKilobytes = 96 * 1024;
constexpr size_t kMaxQueued = 512;

bool QtReadsDirectly(const QByteArray& format) {
    return format == "jpeg" || format == "png" || format == "gif" || format == "bmp";
}

qint64 ModifiedMs(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
}

TThumbnail Decode(const QString& path, QSize box, bool alwaysFit) {
    TThumbnail result;
    result.modified = ModifiedMs(path);
    // The file is opened once, and only when it is a regular file: a FIFO in the list must not
    // block this worker (and the window's close waiting for it).
    std::vector<uint8_t> bytes;
    imaging::LoadOptions options{imaging::ExtensionOf(path), 0};
    try {
        bytes = imaging::ReadFileBytes(path);
        if (LoadMetafileThumbnail(bytes, box, result)) return result;
        const imaging::ImageInfo info = imaging::ProbeImage(bytes, options);
        result.pixelSize = QSize(info.Width, info.Height);
        result.bitsPerPixel = info.Params.BitsPerSample * info.Params.SamplesPerPixel;
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (QtReadsDirectly(reader.format())) {
        QSize size = reader.size();
        if (size.isValid() &&
            (alwaysFit || size.width() > box.width() || size.height() > box.height())) {
            size.scale(box, Qt::KeepAspectRatio);
            reader.setScaledSize(size.expandedTo(QSize(1, 1)));
        }
        result.image = reader.read();
        if (!result.image.isNull()) {
            return result;
        }
    }
    try {
        result.image = imaging::ToQImage(imaging::LoadImage(bytes, options), box);
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

}  // namespace

TThumbnail LoadThumbnail(const QString& path, QSize box) {
    return Decode(path, box, false);
}

TThumbnail LoadPreviewImage(const QString& path, QSize limit) {
    return Decode(path, limit, false);
}

TThumbnailLoader::TThumbnailLoader(QSize box, QObject* parent)
    : QObject(parent), box_(box), cache_(kCacheKilobytes) {
    pool_.setMaxThreadCount(2);
}

TThumbnailLoader::~TThumbnailLoader() {
    cancelPending();
    pool_.waitForDone();
}

const TThumbnail* TThumbnailLoader::find(const QString& path) const {
    // A file changed on disk since it was read counts as not cached.
    const TThumbnail* cached = cache_.object(path);
    return cached && cached->modified == ModifiedMs(path) ? cached : nullptr;
}

void TThumbnailLoader::request(const QString& path) {
    if (waiting_.contains(path) || find(path)) {
        return;
    }
    cache_.remove(path);
    waiting_.insert(path);
    {
        QMutexLocker lock(&mutex_);
        queue_.push_back(path);
        while (queue_.size() > kMaxQueued) {
            waiting_.remove(queue_.front());
            queue_.pop_front();
        }
    }
    pool_.start([this] { runOne(); });
}

void TThumbnailLoader::forget(const QString& path) {
    cache_.remove(path);
}

void TThumbnailLoader::cancelPending() {
    QMutexLocker lock(&mutex_);
    for (const QString& path : queue_) {
        waiting_.remove(path);
    }
    queue_.clear();
}

void TThumbnailLoader::waitForIdle() {
    pool_.waitForDone();
}

void TThumbnailLoader::runOne() {
    QString path;
    {
        QMutexLocker lock(&mutex_);
        if (queue_.empty()) {
            return;  // dropped or served by another worker
        }
        path = queue_.back();
        queue_.pop_back();
    }
    TThumbnail thumbnail = LoadThumbnail(path, box_);
    // Back to the GUI thread; a loader destroyed meanwhile never sees the event.
    QMetaObject::invokeMethod(
        this, [this, path, thumbnail] { store(path, thumbnail); }, Qt::QueuedConnection);
}

void TThumbnailLoader::store(const QString& path, const TThumbnail& thumbnail) {
    waiting_.remove(path);
    const qsizetype cost = qMax<qsizetype>(1, thumbnail.image.sizeInBytes() / 1024);
    cache_.insert(path, new TThumbnail(thumbnail), cost);
    emit ready(path);
}

}  // namespace picadex
