/*
 * Maps the property names used in language files onto Qt objects. SetControlProperty dispatches on
 * the name, ignoring case, to handlers for captions, hints, text, list entries, column headers and
 * geometry. Any other name falls back to a writable meta-property that holds a string, a string
 * list or an int. Every handler answers with a PropertyOutcome instead of failing loudly. Text
 * values go through TextValue, while list values are split at "||" by SplitEscaped. List handlers
 * rename or append entries but never remove any.
 */
#include "app/lang/control_property.h"

#include "app/lang/escaped_split.h"
#include "app/lang/ini_file.h"
#include "app/lang/message_table.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDockWidget>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <initializer_list>

namespace picadex {

namespace {

// Separates the parts of Items, Lines, Columns and string-list values; SplitEscaped keeps it when
// it is quoted or backslash-escaped.
constexpr auto kListSeparator = u"||";

// One pair of enclosing quotes is stripped first, so blanks inside them survive; line breaks are
// expanded afterwards.
QString TextValue(QStringView value) {
    return ExpandLineBreaks(UnquoteValue(value));
}

// Compares against an ASCII name ignoring case, so "caption", "Caption" and "CAPTION" all match.
bool Is(QStringView name, const char* vclName) {
    return name.compare(QLatin1String(vclName), Qt::CaseInsensitive) == 0;
}

// The writable meta-property of that name (case-insensitive); never a dynamic property.
std::optional<QMetaProperty> FindProperty(const QObject* target, QStringView name) {
    // propertyCount covers inherited properties too. The first writable match wins, and read-only
    // properties of the same name are passed over.
    const QMetaObject* meta = target->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isWritable() &&
            QLatin1String(property.name()).compare(name, Qt::CaseInsensitive) == 0) {
            return property;
        }
    }
    return std::nullopt;
}

bool WriteText(QObject* target, const char* name, const QString& text) {
    const auto property = FindProperty(target, QString::fromLatin1(name));
    // Only a QString-typed property is written, so a non-text "text" property makes WriteFirstText
    // move on to the next name.
    if (!property || property->metaType().id() != QMetaType::QString) return false;
    return property->write(target, text);
}

// Tries the names in the given order and stops at the first write that succeeds; false when none
// exists or every write is rejected.
bool WriteFirstText(QObject* target, std::initializer_list<const char*> names,
                    const QString& text) {
    for (const char* name : names) {
        if (WriteText(target, name, text)) return true;
    }
    return false;
}

// The tab widget or tool box page that `widget` is, with a setter for its caption.
bool SetPageCaption(QWidget* widget, const QString& text) {
    // A QTabWidget keeps its pages in an internal QStackedWidget, so a tab page's parent is the
    // stack and the stack's parent is the tab widget.
    auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
    if (stack) {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            const int index = tabs->indexOf(widget);
            if (index >= 0) {
                tabs->setTabText(index, text);
                return true;
            }
        }
    }
    // A tool box keeps its pages in a scroll area of its own, a few levels down.
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* box = qobject_cast<QToolBox*>(up)) {
            const int index = box->indexOf(widget);
            if (index < 0) return false;
            box->setItemText(index, text);
            return true;
        }
    }
    return false;
}

PropertyOutcome SetCaption(QObject* target, QStringView value) {
    const QString text = TextValue(value);
    if (auto* widget = qobject_cast<QWidget*>(target)) {
        // Qt treats a menu as a top-level popup window, but its caption belongs in its "title"
        // property, which is reached below.
        if (widget->isWindow() && !qobject_cast<QMenu*>(widget)) {
            widget->setWindowTitle(text);
            return PropertyOutcome::Applied;
        }
        if (SetPageCaption(widget, text)) return PropertyOutcome::Applied;
        if (auto* dock = qobject_cast<QDockWidget*>(widget)) {
            dock->setWindowTitle(text);
            return PropertyOutcome::Applied;
        }
    }
    // Group boxes and menus have "title" and buttons and labels have "text"; "title" is tried
    // first.
    return WriteFirstText(target, {"title", "text"}, text) ? PropertyOutcome::Applied
                                                           : PropertyOutcome::NoSuchProperty;
}

PropertyOutcome SetHint(QObject* target, QStringView value) {
    const QString hint = TextValue(value);
    // "short|long": the tool tip shows the short part, the status bar the long one.
    const qsizetype bar = hint.indexOf(u'|');
    const QString shortHint = bar < 0 ? hint : hint.first(bar);
    const QString longHint = bar < 0 ? hint : hint.sliced(bar + 1);
    if (!WriteText(target, "toolTip", shortHint)) return PropertyOutcome::NoSuchProperty;
    // The status tip is optional: the hint counts as applied once the tool tip is written.
    WriteText(target, "statusTip", longHint);
    return PropertyOutcome::Applied;
}

// Renames items in depth-first preorder. Example: for tree A(A1, A2), B and parts x, y, z, w, v,
// it renames A→x, A1→y, A2→z and B→w, then appends v as a new top-level item. Items left over when
// the parts run out keep their text.
void RenameTreeNodes(QTreeWidget* tree, const QStringList& parts) {
    qsizetype next = 0;
    // A std::function, so the lambda can call itself for the children.
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
        if (next >= parts.size()) return;
        item->setText(0, parts[next++]);
        for (int i = 0; i < item->childCount(); ++i) visit(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) visit(tree->topLevelItem(i));
    // Leftover parts only ever become top-level items, never children.
    for (; next < parts.size(); ++next) tree->addTopLevelItem(new QTreeWidgetItem({parts[next]}));
}

PropertyOutcome SetLines(QObject* target, QStringView value) {
    const QStringList parts = SplitEscaped(value, kListSeparator);
    // Existing entries are renamed by position and further parts appended. Entries beyond the
    // parts stay, so indexes used elsewhere keep their meaning.
    if (auto* combo = qobject_cast<QComboBox*>(target)) {
        for (int i = 0; i < parts.size(); ++i) {
            if (i < combo->count()) {
                combo->setItemText(i, parts[i]);
            } else {
                combo->addItem(parts[i]);
            }
        }
        return PropertyOutcome::Applied;
    }
    if (auto* list = qobject_cast<QListWidget*>(target)) {
        for (int i = 0; i < parts.size(); ++i) {
            if (i < list->count()) {
                list->item(i)->setText(parts[i]);
            } else {
                list->addItem(parts[i]);
            }
        }
        return PropertyOutcome::Applied;
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(target)) {
        RenameTreeNodes(tree, parts);
        return PropertyOutcome::Applied;
    }
    // Text boxes take the parts as lines, and their whole content is replaced.
    const QString text = parts.join(u'\n');
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        plain->setPlainText(text);
        return PropertyOutcome::Applied;
    }
    // Set as plain text, so markup in a translation is shown literally. QPlainTextEdit does not
    // derive from QTextEdit, so the order of these two tests does not matter.
    if (auto* rich = qobject_cast<QTextEdit*>(target)) {
        rich->setPlainText(text);
        return PropertyOutcome::Applied;
    }
    return PropertyOutcome::NoSuchProperty;
}

PropertyOutcome SetColumns(QObject* target, QStringView value) {
    auto* view = qobject_cast<QAbstractItemView*>(target);
    // A view without a model has no headers to name.
    if (!view || !view->model()) return PropertyOutcome::NoSuchProperty;
    const QStringList parts = SplitEscaped(value, kListSeparator);
    if (auto* table = qobject_cast<QTableWidget*>(view)) {
        // A table widget's model only renames header items that already exist.
        for (int i = 0; i < parts.size() && i < table->columnCount(); ++i) {
            if (QTableWidgetItem* item = table->horizontalHeaderItem(i)) {
                item->setText(parts[i]);
            } else {
                table->setHorizontalHeaderItem(i, new QTableWidgetItem(parts[i]));
            }
        }
        return PropertyOutcome::Applied;
    }
    QAbstractItemModel* model = view->model();
    const int columns = model->columnCount();
    bool any = false;
    // Every column that has a part is tried even after a refusal, and any accepted write is
    // enough.
    for (int i = 0; i < parts.size() && i < columns; ++i) {
        any = model->setHeaderData(i, Qt::Horizontal, parts[i], Qt::DisplayRole) || any;
    }
    // NotSupported only when the model refused every header. QAbstractItemModel's default
    // setHeaderData returns false, so this covers a model that does not override it.
    return any || parts.isEmpty() || columns == 0 ? PropertyOutcome::Applied
                                                  : PropertyOutcome::NotSupported;
}

// A top-level window is never placed by a layout, even when its parent has one.
bool PlacedByLayout(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent && parent->layout() && !widget->isWindow();
}

PropertyOutcome SetGeometry(QObject* target, QStringView property, QStringView value) {
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget) return PropertyOutcome::NoSuchProperty;
    // Left and Top may be negative; only Width and Height are limited, to 0..QWIDGETSIZE_MAX.
    const std::optional<int> number = ParseWholeNumber(value);
    if (!number) return PropertyOutcome::BadValue;
    const bool isSize = Is(property, "Width") || Is(property, "Height");
    if (isSize && (*number < 0 || *number > QWIDGETSIZE_MAX)) return PropertyOutcome::BadValue;
    // Example: "Height" gives isSize true and horizontal false, so resize keeps the current width
    // and sets the height.
    const bool horizontal = Is(property, "Width") || Is(property, "Left");
    // The layout would undo a plain resize on its next pass, so a minimum size is what actually
    // keeps the room.
    if (isSize && PlacedByLayout(widget)) {
        // The layout sizes the control; a translation asks for at least this much room.
        if (horizontal) {
            widget->setMinimumWidth(*number);
        } else {
            widget->setMinimumHeight(*number);
        }
        return PropertyOutcome::Applied;
    }
    if (isSize) {
        widget->resize(horizontal ? *number : widget->width(),
                       horizontal ? widget->height() : *number);
        return PropertyOutcome::Applied;
    }
    // Windows and controls in a layout are placed by the window system or the layout, so a
    // position is refused for them.
    if (PlacedByLayout(widget) || widget->isWindow()) return PropertyOutcome::NotSupported;
    widget->move(horizontal ? *number : widget->x(), horizontal ? widget->y() : *number);
    return PropertyOutcome::Applied;
}

PropertyOutcome SetByMetaProperty(QObject* target, QStringView name, QStringView value) {
    const std::optional<QMetaProperty> property = FindProperty(target, name);
    if (!property) return PropertyOutcome::NoSuchProperty;
    // Only text, text-list and int properties are set; bools, enums and every other type give
    // NotSupported.
    switch (property->metaType().id()) {
        case QMetaType::QString:
            return property->write(target, TextValue(value)) ? PropertyOutcome::Applied
                                                             : PropertyOutcome::NotSupported;
        case QMetaType::QStringList:
            // Each part is kept as SplitEscaped returns it, with no line-break expansion.
            return property->write(target, SplitEscaped(value, kListSeparator))
                       ? PropertyOutcome::Applied
                       : PropertyOutcome::NotSupported;
        case QMetaType::Int: {
            const std::optional<int> number = ParseWholeNumber(value);
            if (!number) return PropertyOutcome::BadValue;
            return property->write(target, *number) ? PropertyOutcome::Applied
                                                    : PropertyOutcome::NotSupported;
        }
        default:
            return PropertyOutcome::NotSupported;
    }
}

}  // namespace

// The text is trimmed, so " 12 " parses. Base 10 only, so "0x10" fails. A value outside int's
// range also fails, because toInt clears ok on overflow.
std::optional<int> ParseWholeNumber(QStringView text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return number;
}

PropertyOutcome SetControlProperty(QObject* target, QStringView property, QStringView value) {
    // A null target or an empty name is reported as a missing property.
    if (!target || property.isEmpty()) return PropertyOutcome::NoSuchProperty;
    if (Is(property, "Caption")) return SetCaption(target, value);
    if (Is(property, "Hint")) return SetHint(target, value);
    if (Is(property, "Text")) {
        // "text" suits labels and buttons, "plainText" text boxes and "currentText" combo boxes.
        return WriteFirstText(target, {"text", "plainText", "currentText"}, TextValue(value))
                   ? PropertyOutcome::Applied
                   : PropertyOutcome::NoSuchProperty;
    }
    if (Is(property, "Items") || Is(property, "Lines")) return SetLines(target, value);
    if (Is(property, "Columns")) return SetColumns(target, value);
    if (Is(property, "Width") || Is(property, "Height") || Is(property, "Left") ||
        Is(property, "Top")) {
        return SetGeometry(target, property, value);
    }
    // Any name not handled above goes to the meta-property lookup.
    return SetByMetaProperty(target, property, value);
}

}  // namespace picadex
