// Which image files the add dialogs and dropping take, and the open dialog's filters for them.
#pragma once

#include <QString>
#include <QStringList>

namespace picadex {

// The lower-case extensions with their dots that the list takes: the shared accepted list and
// ".jpeg".
QStringList AddableImageExtensions();
// A file the list takes by its extension (in any case); video files are refused elsewhere.
bool IsAddableImageFile(const QString& path);
// The open dialog's filter: "All supported images" first, then one entry a family, then
// "All Files".
QString OpenImageFilter();
// The message for a file of another kind.
QString NotAnImageMessage(const QString& path);

}  // namespace picadex
