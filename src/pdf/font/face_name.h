// Face names with their decorations: a code page in braces and a style suffix.
#pragma once

#include <string>
#include <string_view>

namespace pdf {

struct FaceName {
    std::string family;
    bool bold = false;
    bool italic = false;
    int codePage = 0;  // 0 when none is in force
    int charset = 1;   // the Windows character set the code page selects (1 default)
};

// "Arial {1250} [Bold]" gives Arial, bold, code page 1250, character set 238.
FaceName ParseFaceName(std::string_view text);

// The Windows character set of an AddSubsettedFont argument 1..19, -1 outside.
int CharsetOfArgument(int argument);
// A language fontconfig can prefer for a Windows character set, empty for none.
std::string_view LanguageOfCharset(int charset);

// The PDF name of a family and style: spaces removed, ",Bold", ",Italic" or ",BoldItalic".
std::string PdfFontName(std::string_view family, bool bold, bool italic);

}  // namespace pdf
