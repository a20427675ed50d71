/*
 * Decides whether each main-window command is enabled from the job list's state, with commands
 * that share a rule grouped under one case.
 */
#include "app/shell/command_state.h"

namespace picadex {

bool IsCommandEnabled(TCommand command, const TCommandContext& c) {
    const bool hasItems = c.count > 0;
    // A current row counts only inside the list: with count 3, current 3 or -1 gives false, so
    // MoveUp, Remove and the like stay off.
    const bool hasCurrent = c.current >= 0 && c.current < c.count;
    switch (command) {
        case TCommand::Build:
        case TCommand::Rearrange:
        case TCommand::Zoom:
        case TCommand::ImageEdit:
        case TCommand::ExportList:
            return hasItems;
        case TCommand::Prior:
            return hasItems && !c.firstSelected;
        case TCommand::Next:
            return hasItems && !c.lastSelected;
        case TCommand::MoveUp:
            return hasCurrent && !c.firstSelected;
        case TCommand::MoveDown:
            return hasCurrent && !c.lastSelected;
        case TCommand::Remove:
        case TCommand::Clear:
        case TCommand::Sort:
        case TCommand::InverseSelect:
        case TCommand::Rename:
        case TCommand::BuildSelected:
        case TCommand::OpenFile:
            return hasCurrent;
        case TCommand::SelectAll:
            // With every item already selected, SelectAll has nothing to add.
            return hasItems && c.selectedCount < c.count;
        case TCommand::RearrangeUndo:
            return c.undoAvailable;
        case TCommand::Reload:
            return hasCurrent && c.currentEdited;
        case TCommand::Add:
            return true;
    }
    // Reached only by a value outside the enumeration, which is then disabled.
    return false;
}

}  // namespace picadex
