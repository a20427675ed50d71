// Which commands of the main window are enabled, from the state of the job list.
#pragma once

namespace picadex {

struct TCommandContext {
    int count = 0;     // items in the list
    int current = -1;  // the current row, -1 for none
    int selectedCount = 0;
    bool firstSelected = false;
    bool lastSelected = false;
    bool undoAvailable = false;  // the rearrangement undo store holds an order
    bool currentEdited = false;  // the current item's file differs from its source
};

enum class TCommand {
    Build,  // every build and export command, the build arrow, the image list export
    Rearrange,
    Zoom,
    Prior,
    Next,
    ImageEdit,  // flips, rotations, crop, de-skew, contrast, brightness, effects
    ExportList,
    MoveUp,    // "Move Frist", "Move Up"
    MoveDown,  // "Move Down", "Move Last"
    Remove,
    Clear,
    Sort,
    InverseSelect,
    Rename,
    BuildSelected,
    OpenFile,
    SelectAll,
    RearrangeUndo,
    Reload,
    Add,  // "Add Image(s)", "Insert Image(s)", "Add a Directory..."
};

bool IsCommandEnabled(TCommand command, const TCommandContext& context);

}  // namespace picadex
