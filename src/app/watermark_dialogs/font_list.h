// The fonts the text watermark dialog offers: the 14 standard fonts, then the installed TrueType
// fonts, kept in "FontList.txt" so that later dialogs read the file instead of asking fontconfig.
#pragma once

#include <QString>
#include <QStringList>

namespace picadex {

inline constexpr const char* kFontListFileName = "FontList.txt";
inline constexpr int kStandardFontCount = 14;

// The standard fonts by index, as the item stores their names.
const QStringList& StandardFontNames();
// Installed TrueType families from fontconfig, sorted and without repeats.
QStringList InstalledTrueTypeFamilies();
// The lines of the file at `path` when it exists; otherwise the standard fonts followed by the
// installed TrueType families, also written to `path` (a failed write only loses the cache).
QStringList WatermarkFontList(const QString& path);
// The index of `name` among the standard fonts (case ignored), -1 for other names.
int StandardFontIndex(const QString& name);

}  // namespace picadex
