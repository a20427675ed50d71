// Whether a scan log path can be written, checked without leaving anything behind.
#pragma once

#include <QString>

namespace picadex {

// True for an existing writable file, or for a new file that can be created (missing folders
// are made for the test and removed again, and the test file is deleted).
bool IsUsableLogPath(const QString& path);

}  // namespace picadex
