// "-" on the command line: one image read from standard input, the PDF written to standard output.
#pragma once

#include <QString>

namespace picadex::cli {

// True for "-" and the names of standard output ("/dev/stdout", "/dev/fd/1"): the PDF is built
// in a private file and then copied there.
bool IsStandardOutputName(const QString& output);

// Reads standard input into `folder`/standard-input, at most `maxBytes`; the file's path, or an
// empty string with `error` set.
QString SpoolStandardInput(const QString& folder, qint64 maxBytes, QString& error);

// Copies the file at `path` to standard output; false with `error` set when it cannot.
bool CopyToStandardOutput(const QString& path, QString& error);

}  // namespace picadex::cli
