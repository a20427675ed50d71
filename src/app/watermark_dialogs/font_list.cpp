/*
 * Supplies the font names a watermark dialog offers: fourteen fixed standard names followed by the
 * TrueType families that fontconfig reports. WatermarkFontList reads the list from a text file
 * with one name a line. When that file is missing, too large, unreadable or empty, it builds the
 * list afresh and writes it back to the same path.
 */
#include "app/watermark_dialogs/font_list.h"

#include <QFile>
#include <QSaveFile>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace picadex {

namespace {

// A font list is a few thousand short lines; a larger file is not one.
constexpr qint64 kMaxListBytes = qint64(1) << 20;
// Caps both the lines kept from the file and the fonts taken from fontconfig.
constexpr int kMaxFonts = 20000;

}  // namespace

const QStringList& StandardFontNames() {
    static const QStringList names{QStringLiteral("Courier"),
                                   QStringLiteral("CourierBold"),
                                   QStringLiteral("CourierBoldOblique"),
                                   QStringLiteral("CourierOblique"),
                                   QStringLiteral("Helvetica"),
                                   QStringLiteral("HelveticaBold"),
                                   QStringLiteral("HelveticaBoldOblique"),
                                   QStringLiteral("HelveticaOblique"),
                                   QStringLiteral("TimesRoman"),
                                   QStringLiteral("TimesBold"),
                                   QStringLiteral("TimesItalic"),
                                   QStringLiteral("TimesBoldItalic"),
                                   QStringLiteral("Symbol"),
                                   QStringLiteral("ZapfDingbats")};
    return names;
}

// Case-insensitive linear search: "helvetica" gives 4, and an unknown name gives -1.
int StandardFontIndex(const QString& name) {
    const QStringList& names = StandardFontNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QStringList InstalledTrueTypeFamilies() {
    QStringList families;
    // A null config means fontconfig could not load, so the list stays empty.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return families;
    // The unique_ptrs free the pattern and the object set on every return; an empty pattern
    // matches every font, and the object set asks only for family and format.
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                          FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr), FcObjectSetDestroy);
    FcFontSet* set =
        pattern && objects ? FcFontList(config, pattern.get(), objects.get()) : nullptr;
    if (set) {
        for (int i = 0; i < set->nfont && families.size() < kMaxFonts; ++i) {
            FcChar8* format = nullptr;
            FcChar8* family = nullptr;
            // Fonts lacking either property are skipped.
            if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
                FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
                continue;
            if (qstrcmp(reinterpret_cast<const char*>(format), "TrueType") != 0) continue;
            families << QString::fromUtf8(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcConfigDestroy(config);
    // A family appears once per style, so duplicates are removed before sorting; the kMaxFonts cap
    // counts entries before this step.
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    return families;
}

QStringList WatermarkFontList(const QString& path) {
    QFile file(path);
    if (file.exists()) {
        QStringList fonts;
        // A file over 1 MiB is not read at all, and it is rewritten below.
        if (file.size() <= kMaxListBytes && file.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(file.readAll());
            for (QString line : text.split(QLatin1Char('\n'))) {
                // Strips the carriage returns of CRLF files; lines are kept untrimmed, and only
                // blank ones are skipped.
                line.remove(QLatin1Char('\r'));
                if (!line.trimmed().isEmpty() && fonts.size() < kMaxFonts) fonts << line;
            }
        }
        if (!fonts.isEmpty()) return fonts;
        // An empty or unreadable file would leave no font to choose: list them afresh.
    }
    QStringList fonts = StandardFontNames();
    fonts << InstalledTrueTypeFamilies();
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves the old file as it was; an empty path skips writing but still returns the list.
    QSaveFile out(path);
    if (!path.isEmpty() && out.open(QIODevice::WriteOnly)) {
        out.write(fonts.join(QLatin1Char('\n')).toUtf8() + '\n');
        out.commit();
    }
    return fonts;
}

}  // namespace picadex
