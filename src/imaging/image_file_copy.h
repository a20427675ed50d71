// Copying an image file unchanged to a new name, as the export does for images it need not
// convert.
#pragma once

#include <QString>

namespace picadex::imaging {

// Copies `source` (a regular file) byte for byte to `target`, replacing whatever stands at the
// target name in one step, a link included, which is never followed (the target changes only
// when the whole copy was written). A target that is the source itself, by
// another name or a link, is refused before anything is touched. Throws ImageError (Io).
void CopyFileUnchanged(const QString& source, const QString& target);

}  // namespace picadex::imaging
