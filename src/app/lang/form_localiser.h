// Puts a language file's texts on a window: its font section, then the window's own section.
#pragma once

#include "app/lang/ini_file.h"

#include <QStringList>
#include <QWidget>

namespace picadex {

struct LocaliseReport {
    int applied = 0;      // lines that set a property
    QStringList skipped;  // one line of explanation per skipped line
};

// Applies the "Font" section to `window`, then every line of the section named after the
// window's objectName, in file order. A key is split at "." (backslash escapes and double quotes
// as in SplitEscaped) and must give exactly two parts: the control's objectName (empty, or the
// window's own name in any case, for the window itself; else the nearest descendant of that
// name, preferring an exact match) and the property (see SetControlProperty). Lines naming no
// such control or property, or holding a malformed number, are skipped and reported; nothing
// is ever created.
LocaliseReport LocaliseWindow(QWidget* window, const IniFile& file);

// The same with the language in use.
LocaliseReport LocaliseWindow(QWidget* window);

}  // namespace picadex
