// The images named on the command line: files as given, folders expanded in name order.
#pragma once

#include <QString>
#include <QStringList>

namespace picadex::cli {

struct TInputList {
    QStringList images;
    QStringList missing;  // inputs that name nothing
};

// Folders contribute their regular files with a known image extension, sorted by name;
// sub-folders are not entered.
TInputList ExpandInputs(const QStringList& inputs);

bool HasImageExtension(const QString& fileName);

}  // namespace picadex::cli
