// Sets one control property named as language files name them ("Caption", "Hint", "Columns", ...)
// on a Qt object, through its meta-object.
#pragma once

#include <QObject>
#include <QStringView>

#include <optional>

namespace picadex {

enum class PropertyOutcome {
    Applied,
    NoSuchProperty,  // the control has no such property (nothing is created)
    BadValue,        // e.g. a malformed whole number; the control is left unchanged
    NotSupported,    // a kind of property that language files do not set
};

// Sets `property` of `target` from a language-file `value`:
// - "Caption": the window title of a window, the tab text of a tab page, the title of a group
//   box, menu or dock window, else the "text" property;
// - "Hint": the tool tip (the part before a single "|") and the status tip (the part after it,
//   or the whole hint);
// - "Text": "text", "plainText" or "currentText", whichever the control has;
// - "Items", "Lines": the entries of a combo box or list widget, the nodes of a tree widget in
//   depth-first order, or the lines of a text box (parts split at "||"); existing entries are
//   renamed in order and further parts appended, none removed, since the code reads choices by
//   position;
// - "Columns": the horizontal header captions of an item view, column by column, as far as the
//   view has columns (the view's model must accept setHeaderData);
// - "Width", "Height": the size of a window, the minimum size of a control in a layout (the
//   layout places it), else the control's size; "Left", "Top": the position of a control that
//   no layout places;
// - any other name: the Qt property of that name (case-insensitive) when it holds text, a text
//   list or a whole number. Yes/no properties (enabled, visible, checked) are not set: those
//   follow the program's state, not the language.
// String values turn "||" into a line break and lose one pair of enclosing double quotes.
PropertyOutcome SetControlProperty(QObject* target, QStringView property, QStringView value);

// A decimal whole number with an optional sign; nothing for anything else.
std::optional<int> ParseWholeNumber(QStringView text);

}  // namespace picadex
