// The main window's own command families (file, list, preview, build): each family's ids and the
// making of its actions with their object names, captions, shortcuts, tips, icons and rules.
#pragma once

#include "app/shell/command_family.h"
#include "app/shell/toolbar_texts.h"

class QObject;

namespace picadex {

enum class TFileAction {
    AddImage,
    InsertImage,
    AddDir,
    Scan,
    ImportList,
    ExportList,
    Dir2PDF,
    Setting,
    RecoverDefault,
    Exit,
    Help,
};
using TFileActions = TCommandFamily<TFileAction, 11>;

enum class TListAction {
    Remove,
    Clear,
    SelectAll,
    InverseSelect,
    Rename,
    OpenFile,
};
using TListActions = TCommandFamily<TListAction, 6>;

// The preview's own commands; "Actual Size" and "Best Fit" are checkable and exclusive, "Best Fit"
// checked at first.
enum class TPreviewAction {
    Prior,
    Next,
    ZoomIn,
    ZoomOut,
    ActualSize,
    BestFit,
};
using TPreviewActions = TCommandFamily<TPreviewAction, 6>;

// By build command number, 0 "Build to One PDF" ... 7 the upload: the number the settings store.
using TBuildActions = TCommandFamily<int, kBuildCommandCount>;

// Each makes its family's actions as children of `owner` (the window, so the shortcuts work
// there); the caller connects what they do.
void CreateFileActions(TFileActions& family, QObject* owner);
void CreateListActions(TListActions& family, QObject* owner);
void CreatePreviewActions(TPreviewActions& family, QObject* owner);
void CreateBuildActions(TBuildActions& family, QObject* owner);

}  // namespace picadex
