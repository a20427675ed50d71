// Name patterns: numbers, letters, Roman numerals and base names that cannot add folders.
#include <gtest/gtest.h>

#include "convert/vx_macro.h"

namespace picadex {
namespace {

// "{#:000}" pads 1 to "001", while "{#:0}" adds no padding. "{#:AAA}" writes 28 as the letters
// "BB", right-aligned in three places. A lowercase code gives lowercase letters or numerals, and
// pattern names match without regard to case. Slashes and ":*?" in the base name become
// underscores, so a base name cannot climb folders.
TEST(NamePatterns, Table) {
    struct Case {
        const char* pattern;
        const char* base;
        long long number;
        const char* expected;
    };
    for (const Case& c :
         {Case{"{#:000}_{basename}", "a", 1, "001_a"}, Case{"{#}", "x", 12, "12"},
          Case{"{#:0}", "x", 12, "12"}, Case{"{#:AAA}", "x", 28, " BB"}, Case{"{#:b}", "x", 3, "c"},
          Case{"{#:RRRR}", "x", 1994, "MCMXCIV"}, Case{"{#:mmmmmm}", "x", 4, "    iv"},
          Case{"{BaseName}-{#:00}", "Scan", 7, "Scan-07"},
          Case{"{basename}", "../../etc/passwd", 1, ".._.._etc_passwd"},
          Case{"{basename}", "a:b*c?", 1, "a_b_c_"}, Case{"plain", "x", 1, "plain"}}) {
        EXPECT_EQ(ExpandNamePattern(c.pattern, c.base, c.number).toStdString(), c.expected)
            << c.pattern;
    }
}

// Letters repeat rather than count in base 26: 27 is "AA" and 53 is "AAA". A billion would
// therefore need tens of millions of letters, and the result is cut to 1000 characters.
TEST(NamePatterns, LettersAndRomanNumerals) {
    EXPECT_EQ(NumberAsLetters(1), "A");
    EXPECT_EQ(NumberAsLetters(26), "Z");
    EXPECT_EQ(NumberAsLetters(27), "AA");
    EXPECT_EQ(NumberAsLetters(53), "AAA");
    EXPECT_EQ(NumberAsRoman(3999), "MMMCMXCIX");
    EXPECT_EQ(NumberAsLetters(1000000000).size(), 1000) << "bounded for absurd numbers";
}

// The expanded date and time contain no slash or colon, so they cannot create folders or break
// names on file systems that refuse a colon.
TEST(NamePatterns, DateAndTimeNeverAddFolders) {
    const QString name = ExpandNamePattern("%date%_%time%", "x", 1);
    EXPECT_FALSE(name.contains('/'));
    EXPECT_FALSE(name.contains(':'));
    EXPECT_FALSE(name.isEmpty());
}

// Keys match without regard to case, so the second Add replaces the first, and both spellings
// expand to "2". With filter set to "only", the key added afterwards is left unexpanded.
TEST(NamePatterns, MacrosReplaceWithoutRegardToCase) {
    TVXMacro macro;
    macro.Add("{X}", "1");
    macro.Add("{x}", "2");
    EXPECT_EQ(macro.Expand("{x}{X}"), "22");
    macro.filter = "only";
    macro.Add("{other}", "3");
    EXPECT_EQ(macro.Expand("{other}"), "{other}");
}

}  // namespace
}  // namespace picadex
