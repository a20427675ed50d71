// A scanned page as an image file: line art as PNG, grey and colour as JPEG.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "scan/scan_frame.h"

namespace picadex::scan {

// The page in portable-anymap form (PBM, PGM or PPM).
std::vector<uint8_t> ToPortableAnymap(const TScanFrame& page);

// ".png" for line art, ".jpg" otherwise.
QString PageExtension(const TScanFrame& page);

// The next free name "ScanNNNN" + `extension` in `folder` (the export converts images whose
// path is the work folder followed by "Scan"); empty when every number is taken.
QString NextScanFileName(const QString& folder, const QString& extension);

// Writes the page atomically with its resolution. Throws imaging::ImageError.
void WritePageFile(const TScanFrame& page, int dpi, int jpegQuality, const QString& path);

}  // namespace picadex::scan
