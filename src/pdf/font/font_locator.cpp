/*
 * Asks fontconfig for the installed font file that best matches a family, weight, slant and
 * optional language. FcInit runs once per process behind call_once; each call then builds a
 * pattern, applies configuration and default substitutions, sorts the candidates and takes the
 * first TrueType or CFF file. Patterns and font sets are owned by unique_ptrs with fontconfig
 * deleters, so every return path releases them.
 */
#include "pdf/font/font_locator.h"

#include <fontconfig/fontconfig.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
#define PICADEX_LSAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define PICADEX_LSAN 1
#endif

#include <cstring>
#include <memory>
#include <mutex>

namespace pdf {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// The pointer lives only as long as the string; the callers pass temporaries that last until the
// end of the full call.
const FcChar8* Text(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

// Fonts with no format string are skipped like any format other than TrueType or CFF.
bool Usable(FcPattern* font) {
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    const char* name = reinterpret_cast<const char*>(format);
    return std::strcmp(name, "TrueType") == 0 || std::strcmp(name, "CFF") == 0;
}

}  // namespace

LocatedFace LocateFace(std::string_view family, bool bold, bool italic, std::string_view language) {
    static std::once_flag once;
    static bool ready = false;
    // If FcInit fails, ready stays false for the rest of the process and every call returns an
    // empty result.
    std::call_once(once, [] {
#ifdef PICADEX_LSAN
        // fontconfig loses a block while it parses its configuration, once per process.
        __lsan::ScopedDisabler unreported;
#endif
        ready = FcInit() == FcTrue;
    });
    LocatedFace result;
    if (!ready) return result;
    Pattern pattern(FcPatternCreate());
    if (!pattern) return result;
    FcPatternAddString(pattern.get(), FC_FAMILY, Text(std::string(family)));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!language.empty()) {
        FcLangSet* languages = FcLangSetCreate();
        if (languages) {
            // FcPatternAddLangSet adds a copy, so the set is destroyed right after.
            FcLangSetAdd(languages, Text(std::string(language)));
            FcPatternAddLangSet(pattern.get(), FC_LANG, languages);
            FcLangSetDestroy(languages);
        }
    }
    // Configuration substitution runs before default substitution, the order fontconfig expects
    // before matching.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult status = FcResultNoMatch;
    // With trimming off every candidate is kept in match order, so the loop can skip unusable ones
    // and move to the next best.
    FontSet fonts(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &status));
    if (!fonts) return result;
    for (int i = 0; i < fonts->nfont; ++i) {
        // FcFontRenderPrepare merges the request with the candidate so file, index and family can
        // be read from one pattern; a missing index leaves 0.
        Pattern font(FcFontRenderPrepare(nullptr, pattern.get(), fonts->fonts[i]));
        if (!font || !Usable(font.get())) continue;
        FcChar8* file = nullptr;
        FcChar8* name = nullptr;
        int index = 0;
        if (FcPatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(font.get(), FC_INDEX, 0, &index);
        if (FcPatternGetString(font.get(), FC_FAMILY, 0, &name) == FcResultMatch)
            result.family = reinterpret_cast<const char*>(name);
        result.path = reinterpret_cast<const char*>(file);
        result.index = index;
        result.found = true;
        break;
    }
    // When no candidate qualifies, found stays false and the path and family stay empty.
    return result;
}

}  // namespace pdf
