// The "Font" section of a language file: the font and reading order of every translated window.
#pragma once

#include "app/lang/ini_file.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace picadex {

struct FontSection {
    int size = -1;  // points; 0 or less keeps the window's size
    QString name;   // used only when such a font is installed
    // Accepted and kept, but never applied: Qt fonts are Unicode and pick the glyphs of each
    // script by themselves, so a code page for the font has nothing left to select.
    QString charSet;
    // 0 left to right; 1, 2, 3 the right-to-left modes; nothing keeps the current direction (a
    // value that is not a number from 0 to 3).
    std::optional<int> biDiMode = 0;
};

// Reads the section; a missing key keeps its default, a malformed number counts as missing
// (Size) or as no choice (BiDiMode).
FontSection ReadFontSection(const IniFile& file);

// Sets the reading order of the application and of `window`, and the window's font size and
// name; the window's controls inherit them.
void ApplyFontSection(QWidget* window, const FontSection& font);

}  // namespace picadex
