/*
 * Edits one file in three guarded stages: load it, apply the request through ApplyEdit, then save
 * the result as a BMP under a fresh name in the work folder. Each stage's failure becomes a
 * message in TEditOutcome.error, and the function returns at the first failure. saved and copyPath
 * are set only after all three stages succeed.
 */
#include "app/image_edit/edit_job.h"

#include "app/image_edit/edited_copy_name.h"
#include "imaging/file_names.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/image_writer.h"
#include "imaging/type_codes.h"

#include <new>

namespace picadex {

TEditOutcome EditImageFile(const QString& path, const TEditRequest& request,
                           const QString& workFolder) {
    // saved starts false, so every early return below reports a failure with its message.
    TEditOutcome outcome;
    // The display name is worked out once and used in every message.
    const QString shown = imaging::DisplayFileName(path);
    imaging::Image image;
    try {
        image = imaging::LoadImageFile(path);
    } catch (const imaging::ImageError& e) {
        outcome.error =
            QStringLiteral("%1 cannot be read: %2").arg(shown, QString::fromUtf8(e.what()));
        return outcome;
    }
    try {
        ApplyEdit(image, request);
    } catch (const imaging::ImageError& e) {
        outcome.error =
            QStringLiteral("%1 was not changed: %2").arg(shown, QString::fromUtf8(e.what()));
        return outcome;
    } catch (const std::bad_alloc&) {
        outcome.error = QStringLiteral("%1 was not changed: out of memory").arg(shown);
        return outcome;
    }
    // An edit can return without throwing and still leave a null or zero-sized image. That case is
    // reported instead of being written out.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        outcome.error = QStringLiteral("%1 was not changed: the edit left no pixels").arg(shown);
        return outcome;
    }
    // An empty name means either no work folder or no free numbered name within EditedCopyName's
    // limit.
    const QString copy = EditedCopyName(workFolder, path);
    if (copy.isEmpty()) {
        outcome.error = QStringLiteral(
                            "%1 was not changed: the work folder has no room for "
                            "another copy")
                            .arg(shown);
        return outcome;
    }
    try {
        // The copy is always written as BMP whatever the source type, which matches the ".bmp"
        // name chosen above.
        imaging::SaveImageFile(image, copy, imaging::kTypeBmp);
    } catch (const imaging::ImageError& e) {
        outcome.error = QStringLiteral("The edited copy of %1 could not be saved: %2")
                            .arg(shown, QString::fromUtf8(e.what()));
        return outcome;
    }
    outcome.saved = true;
    outcome.copyPath = copy;
    return outcome;
}

}  // namespace picadex
