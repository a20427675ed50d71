// The image files the program takes, by extension: one list for the window's drop and folder
// rules, the directory batch and the command line's folders.
#pragma once

#include <QString>
#include <QStringList>

namespace picadex::imaging {

// Lower-case extensions without the dot, each a format this layer decodes.
const QStringList& ImageFileExtensions();

// The name's extension (any case) is in ImageFileExtensions().
bool IsImageFileName(const QString& fileName);

}  // namespace picadex::imaging
