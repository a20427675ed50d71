// Whether two paths name one file, through links and relative paths: the same device and inode.
#pragma once

#include <QString>
#include <QStringList>

namespace picadex {

// True when both paths exist and are the same file.
bool IsSameFile(const QString& a, const QString& b);

// The first of `inputs` that is the file `output` names, or empty when none is (or `output`
// does not exist yet).
QString InputAtOutput(const QStringList& inputs, const QString& output);

}  // namespace picadex
