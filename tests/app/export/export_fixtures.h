// Files for the export tests: bytes, images with chosen parameters, and what tiffinfo says.
#pragma once

#include "imaging/image_params.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace picadex::test {

QByteArray ReadAll(const QString& path);
bool WriteAll(const QString& path, const QByteArray& bytes);

// A white w x h page with one black bar, saved with the given layout as `typeCode`.
bool MakeImage(const QString& path, int typeCode, int width, int height, int bitsPerSample,
               int samplesPerPixel,
               imaging::TiffCompression compression = imaging::TiffCompression::None);

// Runs ImageMagick's independent "convert" with `arguments`; false when it fails.
bool Convert(const QStringList& arguments);

// The output of `tiffinfo` for the file; empty when it cannot run.
QString TiffInfo(const QString& path);

}  // namespace picadex::test
