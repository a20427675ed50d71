// One image of an edit run: read the item's file, apply the edit, write the copy. Safe on any
// thread; the user's file is only read.
#pragma once

#include "app/image_edit/edit_request.h"

#include <QString>

namespace picadex {

struct TEditOutcome {
    bool saved = false;  // the copy was written: the item may point at it
    QString copyPath;
    QString error;  // why nothing was saved, in the user's words
};

// Edits the image at `path` and saves the result as a BMP under EditedCopyName(workFolder,
// path). Nothing is written when reading, editing or saving fails.
TEditOutcome EditImageFile(const QString& path, const TEditRequest& request,
                           const QString& workFolder);

}  // namespace picadex
