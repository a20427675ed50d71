// The name of an edited image's copy in the work folder.
#pragma once

#include <QString>

namespace picadex {

// The work folder, the base name of `currentPath` (its file name without the last extension)
// and ".bmp"; while that exists, the base name followed by 1, 2, 3 ... Editing photo.jpg three
// times thus gives photo.bmp, photo1.bmp, photo11.bmp. Empty when no free name is found.
QString EditedCopyName(const QString& workFolder, const QString& currentPath);

}  // namespace picadex
