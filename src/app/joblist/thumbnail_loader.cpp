#include "app/joblist/thumbnail_loader.h"

#include "app/joblist/metafile_painter.h"
#include "imaging/file_names.h"
#include "imaging/format_detection.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/qimage_conversion.h"
#include "imaging/regular_file.h"
#include "imaging/tiff_thumbnail.h"
#include "imaging/type_codes.h"
#include "pdf/image/exif_reader.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>

#include <cmath>
#include <exception>
#include <span>
#include <vector>

namespace picadex {

namespace {

// About 96 MB of thumbnails; the cost of one is its size in kilobytes.
constexpr int kCacheKilobytes = 96 * 1024;
constexpr size_t kMaxQueued = 512;
// Enough of a file to tell its format.
constexpr qint64 kHeadBytes = 256;
// How far a camera thumbnail's shape may differ from the picture's and still stand for it.
constexpr double kShapeTolerance = 0.02;

bool QtReadsDirectly(const QByteArray& format) {
    return format == "jpeg" || format == "png" || format == "gif" || format == "bmp";
}

qint64 ModifiedMs(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
}

// The camera's own thumbnail in a JPEG's Exif block, shrunk to `wanted`, when it covers `wanted`
// and has the shape of the picture (`stored`); else a null image.
QImage CameraThumbnail(const std::vector<uint8_t>& jpeg, QSize stored, QSize wanted) {
    const std::span<const uint8_t> embedded = pdf::ReadExifThumbnail(jpeg);
    if (embedded.empty()) return {};
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(embedded.data()),
                                              static_cast<qsizetype>(embedded.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < wanted.width() || size.height() < wanted.height()) {
        return {};
    }
    // Many cameras letterbox a wide picture into a 4:3 thumbnail: that one is not used.
    const double shape = double(size.width()) * stored.height();
    const double pictureShape = double(stored.width()) * size.height();
    if (std::abs(shape - pictureShape) > kShapeTolerance * pictureShape) return {};
    reader.setScaledSize(wanted);
    return reader.read();
}

// Decodes `path` to fit `box`, as small as the file allows: a TIFF strip by strip, a JPEG from
// its camera thumbnail or shrunk by the decoder, the rest whole and then scaled.
TThumbnail Decode(const QString& path, QSize box, bool upright) {
    TThumbnail result;
    result.modified = ModifiedMs(path);
    const std::string extension = imaging::ExtensionOf(path);
    int code = imaging::kTypeNone;
    {
        // The file is opened only when it is a regular file: a FIFO in the list must not block
        // this worker (and the window's close waiting for it).
        QFile file;
        QString why;
        if (!imaging::OpenRegularFile(file, path, &why)) {
            result.error =
                QStringLiteral("cannot open \"%1\": %2").arg(imaging::DisplayFileName(path), why);
            return result;
        }
        const QByteArray head = file.read(kHeadBytes);
        code = imaging::DetectTypeCode(std::span(reinterpret_cast<const uint8_t*>(head.constData()),
                                                 static_cast<size_t>(head.size())),
                                       extension);
    }
    if (code == imaging::kTypeTiff) {
        try {
            const imaging::ReducedTiff reduced = imaging::LoadReducedTiff(path, box, upright);
            result.image = reduced.image;
            result.pixelSize = QSize(reduced.width, reduced.height);
            result.bitsPerPixel = reduced.bitsPerPixel;
            return result;
        } catch (const imaging::ImageError& e) {
            if (e.kind() == imaging::ImageErrorKind::Io ||
                e.kind() == imaging::ImageErrorKind::LimitExceeded) {
                result.error = QString::fromUtf8(e.what());
                return result;
            }
            // Other layouts and damaged strips: the general decoder tries the whole page.
        }
    }

    std::vector<uint8_t> bytes;
    imaging::LoadOptions options{extension, 0};
    int orientation = 1;
    QSize stored;  // the picture's size as stored
    try {
        bytes = imaging::ReadFileBytes(path);
        if (LoadMetafileThumbnail(bytes, box, result)) return result;
        const imaging::ImageInfo info = imaging::ProbeImage(bytes, options);
        if (upright) orientation = info.Params.Orientation;
        stored = QSize(info.Width, info.Height);
        result.pixelSize = pdf::OrientationSwapsSides(orientation) ? stored.transposed() : stored;
        result.bitsPerPixel = info.Params.BitsPerSample * info.Params.SamplesPerPixel;
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        return result;
    }
    // The box the stored pixels must fit so that the upright picture fits `box`.
    const QSize storedBox = pdf::OrientationSwapsSides(orientation) ? box.transposed() : box;
    QSize wanted = stored;
    if (wanted.width() > storedBox.width() || wanted.height() > storedBox.height()) {
        wanted.scale(storedBox, Qt::KeepAspectRatio);
        wanted = wanted.expandedTo(QSize(1, 1));
    }

    if (code == imaging::kTypeJpeg) {
        const QImage camera = CameraThumbnail(bytes, stored, wanted);
        if (!camera.isNull()) {
            result.image = imaging::Oriented(camera, orientation);
            return result;
        }
    }
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);  // the orientation is ours to apply, once
    if (QtReadsDirectly(reader.format())) {
        if (wanted != stored) reader.setScaledSize(wanted);
        const QImage image = reader.read();
        if (!image.isNull()) {
            result.image = imaging::Oriented(image, orientation);
            return result;
        }
    }
    try {
        options.SizeHintWidth = wanted.width();
        options.SizeHintHeight = wanted.height();
        result.image = imaging::Oriented(
            imaging::ToQImage(imaging::LoadImage(bytes, options), storedBox), orientation);
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

}  // namespace

TThumbnail LoadThumbnail(const QString& path, QSize box, bool upright) {
    return Decode(path, box, upright);
}

TThumbnail LoadPreviewImage(const QString& path, QSize limit, bool upright) {
    return Decode(path, limit, upright);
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

bool TThumbnailLoader::setUpright(bool upright) {
    if (upright_.exchange(upright) == upright) return false;
    ++generation_;
    cache_.clear();
    return true;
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
    const int generation = generation_.load();
    TThumbnail thumbnail = LoadThumbnail(path, box_, upright_.load());
    // Back to the GUI thread; a loader destroyed meanwhile never sees the event.
    QMetaObject::invokeMethod(
        this, [this, path, thumbnail, generation] { store(path, thumbnail, generation); },
        Qt::QueuedConnection);
}

void TThumbnailLoader::store(const QString& path, const TThumbnail& thumbnail, int generation) {
    waiting_.remove(path);
    if (generation != generation_.load()) {
        emit ready(path);  // made the other way: the view asks again
        return;
    }
    const qsizetype cost = qMax<qsizetype>(1, thumbnail.image.sizeInBytes() / 1024);
    cache_.insert(path, new TThumbnail(thumbnail), cost);
    emit ready(path);
}

}  // namespace picadex
