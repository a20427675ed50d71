// Passwords for the command line, read from files or standard input: never from arguments,
// which other users can read in the process list.
#pragma once

#include <QString>
#include <optional>

namespace picadex::cli {

// The first line of `path` ("-" reads standard input) without its line ending; nullopt with
// `error` set when it cannot be read.
std::optional<QString> ReadSecret(const QString& path, QString& error);

// The usage error for `--set NAME=...` when NAME is a password setting; empty otherwise.
QString RefusePasswordSetting(const QString& name);

}  // namespace picadex::cli
