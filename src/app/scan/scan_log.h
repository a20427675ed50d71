// The scan log: one dated line for every scanned page and every scan error.
#pragma once

#include <QString>

namespace picadex {

// Appends "yyyy-MM-dd hh:mm:ss TEXT" to `path`, creating the file; false when it cannot.
bool AppendScanLog(const QString& path, const QString& text);

}  // namespace picadex
