// --watermarks FILE.wm: the watermark list a command line draws instead of the stored one.
#pragma once

#include <QString>
#include <cstdio>
#include <memory>

namespace picadex {
class TWatermarkList;
}

namespace picadex::cli {

// Every entry of `path`, in file order; nothing, with `error` naming the file and the line,
// when the file cannot be read or an entry in it is damaged. What is read but cannot be drawn
// is told on `err`.
std::shared_ptr<const TWatermarkList> ReadWatermarkOption(const QString& path, QString& error,
                                                          std::FILE* err);

}  // namespace picadex::cli
