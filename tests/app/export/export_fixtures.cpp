/*
 * Gives export tests file bytes, generated images and reports from external tools. ReadAll and
 * WriteAll signal failure only through an empty array or false. MakeImage draws with Qt, converts
 * the drawing to an imaging::Image, and saves it with the requested sample layout and compression.
 * Convert and TiffInfo run ImageMagick and libtiff tools with timeouts.
 */
#include "export/export_fixtures.h"

#include "imaging/image.h"
#include "imaging/image_writer.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include "imaging/qimage_conversion.h"

namespace picadex::test {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool MakeImage(const QString& path, int typeCode, int width, int height, int bitsPerSample,
               int samplesPerPixel, imaging::TiffCompression compression) {
    QImage drawn(width, height, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    // Fills the middle third, from height/3 down for height/3 rows. The bar is red with three or
    // more samples per pixel and black otherwise.
    painter.fillRect(0, height / 3, width, height / 3, samplesPerPixel >= 3 ? Qt::red : Qt::black);
    painter.end();
    // Any std::exception from the conversion or the save turns into false.
    try {
        imaging::Image image = imaging::FromQImage(drawn);
        image.params().BitsPerSample = bitsPerSample;
        image.params().SamplesPerPixel = samplesPerPixel;
        image.params().Compression = compression;
        imaging::SaveImageFile(image, path, typeCode);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Convert(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("convert"), arguments);
    // Success needs all three: finished within 60 s, a normal exit and exit code 0.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QString TiffInfo(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("tiffinfo"), {path});
    // Only stdout is returned. A run that does not finish within 30 s gives an empty string.
    if (!process.waitForFinished(30000)) return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace picadex::test
