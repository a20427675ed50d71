// Makes one thumbnail the way the job list does and prints how long it took; the calling script
// measures the peak memory.
//   thumbnail-bench IMAGE [SIZE]     (SIZE: the thumbnail box's side, default 160)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSize>
#include <QString>

#include <cstdio>

#include "app/joblist/thumbnail_loader.h"
#include "imaging/imaging_limits.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: thumbnail-bench IMAGE [SIZE]\n");
        return 2;
    }
    picadex::imaging::ConfigureImaging({});
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int side = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 160;
    QElapsedTimer timer;
    timer.start();
    const picadex::TThumbnail thumbnail = picadex::LoadThumbnail(path, QSize(side, side));
    const qint64 ms = timer.elapsed();
    if (thumbnail.image.isNull()) {
        std::fprintf(stderr, "no thumbnail: %s\n", qPrintable(thumbnail.error));
        return 1;
    }
    std::printf("%lld ms, %d x %d thumbnail of %d x %d pixels\n", static_cast<long long>(ms),
                thumbnail.image.width(), thumbnail.image.height(), thumbnail.pixelSize.width(),
                thumbnail.pixelSize.height());
    return 0;
}
