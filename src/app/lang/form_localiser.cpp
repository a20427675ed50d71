/*
 * Applies a language file to one window: first the font section, then each entry of the window's
 * own section. A key of the form "control.property" picks a control by objectName and hands the
 * property and value to SetControlProperty. Each outcome is either counted as applied or turned
 * into a skip message with the entry's line number and key, so a translator can see why a line had
 * no effect.
 */
#include "app/lang/form_localiser.h"

#include "app/lang/control_property.h"
#include "app/lang/escaped_split.h"
#include "app/lang/font_section.h"
#include "app/lang/language.h"

#include <QQueue>

namespace picadex {

namespace {

// Breadth first, so the control nearest the window wins; an exact name before a match that
// differs only in case.
QObject* FindControl(QObject* window, const QString& name) {
    QObject* caseless = nullptr;
    QQueue<QObject*> queue;
    queue.enqueue(window);
    while (!queue.isEmpty()) {
        // Every QObject child is searched, not only widgets, so actions and layouts can match too.
        // An exact name anywhere wins; among case-only matches, the first found, which is the
        // shallowest, is kept.
        for (QObject* child : queue.dequeue()->children()) {
            const QString childName = child->objectName();
            if (childName == name) return child;
            if (!caseless && childName.compare(name, Qt::CaseInsensitive) == 0) caseless = child;
            queue.enqueue(child);
        }
    }
    return caseless;
}

QString Describe(const IniEntry& entry, const char* reason) {
    return QStringLiteral("line %1 (%2): %3").arg(entry.line).arg(entry.key, QLatin1String(reason));
}

}  // namespace

LocaliseReport LocaliseWindow(QWidget* window, const IniFile& file) {
    LocaliseReport report;
    if (!window) return report;
    ApplyFontSection(window, ReadFontSection(file));

    const QString windowName = window->objectName();
    const IniSection* section = windowName.isEmpty() ? nullptr : file.section(windowName);
    if (!section) return report;
    for (const IniEntry& entry : section->entries) {
        // "okButton.Caption" gives two parts. "Caption" alone or "a.b.c" give the wrong count.
        // ".Caption" gives an empty control name.
        const QStringList parts = SplitEscaped(entry.key.trimmed(), u".");
        if (parts.size() != 2) {
            report.skipped.append(Describe(entry, "the key is not control.property"));
            continue;
        }
        QObject* target = window;
        // An empty control name, or the window's own name in any case, targets the window itself.
        if (!parts[0].isEmpty() && parts[0].compare(windowName, Qt::CaseInsensitive) != 0) {
            target = FindControl(window, parts[0]);
        }
        if (!target) {
            report.skipped.append(Describe(entry, "no control of that name"));
            continue;
        }
        switch (SetControlProperty(target, parts[1], entry.value)) {
            case PropertyOutcome::Applied:
                ++report.applied;
                break;
            case PropertyOutcome::NoSuchProperty:
                report.skipped.append(Describe(entry, "the control has no such property"));
                break;
            case PropertyOutcome::BadValue:
                report.skipped.append(Describe(entry, "the value is not a whole number"));
                break;
            case PropertyOutcome::NotSupported:
                report.skipped.append(Describe(entry, "that property is not set by language"));
                break;
        }
    }
    return report;
}

LocaliseReport LocaliseWindow(QWidget* window) {
    return LocaliseWindow(window, CurrentLanguage()->file);
}

}  // namespace picadex
