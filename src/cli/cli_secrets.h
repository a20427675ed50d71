// Passwords for the command line, read from files or standard input: never from arguments,
// which other users can read in the process list.
#pragma once

#include <QString>
#include <optional>

namespace picadex::cli {

// The first line of `path` ("-" reads standard input) without its line ending; nullopt with
// `error` set when it cannot be read.
std::optional<QString> ReadSecret(const QString& path, QString& error);

}  // namespace picadex::cli
