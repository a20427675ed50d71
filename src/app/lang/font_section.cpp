/*
 * Reads the Font section of a language file into a FontSection and applies it to a window. Reading
 * only checks the numbers. Applying sets the layout direction for the application and the window,
 * then changes the window font only for a positive size or an installed family, which the window's
 * controls inherit.
 */
#include "app/lang/font_section.h"

#include "app/lang/control_property.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace picadex {

namespace {

constexpr auto kFontSection = u"Font";

// The installed family of that name, spelled as installed; empty when there is none.
QString InstalledFamily(const QString& name) {
    if (name.isEmpty()) return {};
    for (const QString& family : QFontDatabase::families()) {
        if (family.compare(name, Qt::CaseInsensitive) == 0) return family;
    }
    return {};
}

}  // namespace

FontSection ReadFontSection(const IniFile& file) {
    FontSection font;
    if (auto size = file.value(kFontSection, u"Size")) {
        // A Size that is not a whole number becomes -1, which ApplyFontSection ignores.
        font.size = ParseWholeNumber(*size).value_or(-1);
    }
    if (auto name = file.value(kFontSection, u"Name")) font.name = UnquoteValue(*name);
    if (auto charSet = file.value(kFontSection, u"CharSet")) font.charSet = *charSet;
    if (auto mode = file.value(kFontSection, u"BiDiMode")) {
        const std::optional<int> number = ParseWholeNumber(*mode);
        // A malformed or out-of-range BiDiMode clears the default 0, so the current direction is
        // kept; a missing key keeps 0 (left to right).
        font.biDiMode = number && *number >= 0 && *number <= 3 ? number : std::nullopt;
    }
    return font;
}

void ApplyFontSection(QWidget* window, const FontSection& font) {
    if (font.biDiMode) {
        const Qt::LayoutDirection direction =
            *font.biDiMode == 0 ? Qt::LeftToRight : Qt::RightToLeft;
        // The application-wide direction is set only when a QGuiApplication exists; under a plain
        // QCoreApplication only the window is changed.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setLayoutDirection(direction);
        }
        if (window) window->setLayoutDirection(direction);
    }
    if (!window) return;
    QFont windowFont = window->font();
    bool changed = false;
    if (font.size > 0) {
        windowFont.setPointSize(font.size);
        changed = true;
    }
    if (const QString family = InstalledFamily(font.name); !family.isEmpty()) {
        windowFont.setFamily(family);
        changed = true;
    }
    // setFont is called only on a real change, so an untouched window keeps inheriting its font.
    if (changed) window->setFont(windowFont);
}

}  // namespace picadex
