// Checks made before any image is converted: inputs that can be read, an output folder to write.
#pragma once

#include <QString>

namespace picadex::cli {

// Why `input` (a file or a folder) cannot be read, in the system's words; empty when it can.
QString InputProblem(const QString& input);

// Why no file can be written into `folder`; empty when one can.
QString OutputFolderProblem(const QString& folder);

}  // namespace picadex::cli
