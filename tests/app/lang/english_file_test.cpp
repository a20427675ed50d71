// The English language file: every message number present, every text the program shows
// written, with the placeholders its callers fill; and compiled in unchanged.
#include "app/lang/ini_file.h"
#include "app/lang/message_format.h"
#include "app/lang/message_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace picadex {
namespace {

// Every message the program shows, with the kinds of its placeholders in argument order.
const std::map<int, const char*>& ShownMessages() {
    // Built once on first call; each value has one letter per placeholder, in argument order, as
    // PlaceholderSignature reports it, e.g. 305 takes "dds", and an empty value means no
    // placeholders.
    static const std::map<int, const char*> shown = {
        // Main window, job list, build commands, directory batch, export.
        {8, ""},
        {9, ""},
        {10, ""},
        {11, ""},
        {12, ""},
        {13, ""},
        {16, ""},
        {17, ""},
        {18, "s"},
        {19, ""},
        {24, ""},
        {25, ""},
        {29, ""},
        {30, ""},
        {34, "s"},
        {35, "s"},
        {39, "s"},
        {52, ""},
        {53, ""},
        {54, ""},
        {55, ""},
        {56, ""},
        {57, ""},
        {58, "s"},
        {59, ""},
        {60, "s"},
        {61, "s"},
        {62, "s"},
        {63, ""},
        {66, "s"},
        {67, ""},
        {68, ""},
        {69, ""},
        {71, "s"},
        {72, "s"},
        {74, ""},
        {75, ""},
        {80, ""},
        {81, ""},
        {85, ""},
        {86, ""},
        {87, ""},
        // Watermark dialogs.
        {41, ""},
        {42, ""},
        {43, ""},
        {44, ""},
        {45, "s"},
        {46, ""},
        {47, ""},
        {48, ""},
        {49, ""},
        // Image edits.
        {27, ""},
        {28, ""},
        {73, "dd"},
        // FTP upload.
        {300, "ss"},
        {301, "ss"},
        {302, "s"},
        {303, "s"},
        {304, "ss"},
        {305, "dds"},
        {306, ""},
        {307, ""},
        {308, ""},
        {309, ""},
        {310, "s"},
        {311, "s"}};
    return shown;
}

IniFile LoadSourceFile() {
    QString error;
    // A load failure records a non-fatal failure and returns an empty IniFile, so each test goes
    // on and fails at its own checks.
    std::optional<IniFile> file = IniFile::load(QStringLiteral(PICADEX_ENGLISH_LNG), &error);
    EXPECT_TRUE(file.has_value()) << error.toStdString();
    return file.value_or(IniFile{});
}

TEST(EnglishFile, HoldsEachMessageNumberOnce) {
    const IniFile file = LoadSourceFile();
    const IniSection* strings = file.section(u"Strings");
    ASSERT_NE(strings, nullptr);
    std::set<QString> keys;
    for (const IniEntry& entry : strings->entries) {
        // insert reports false as second for a key already in the set, which marks a repeat.
        EXPECT_TRUE(keys.insert(entry.key).second) << "repeated key " << entry.key.toStdString();
    }
    // The size matching and every number 0 to kMessageCount - 1 being present together mean the
    // keys are exactly those numbers and nothing else.
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(kMessageCount));
    for (int n = 0; n < kMessageCount; ++n) {
        EXPECT_TRUE(keys.count(QString::number(n))) << "missing key " << n;
    }
}

TEST(EnglishFile, EveryShownMessageIsWrittenWithItsPlaceholders) {
    const MessageTable& table = MessageTable::builtInEnglish();
    for (const auto& [n, signature] : ShownMessages()) {
        const QString text = table.text(n);
        EXPECT_FALSE(text.trimmed().isEmpty()) << "message " << n << " is empty";
        EXPECT_EQ(PlaceholderSignature(text), QString::fromLatin1(signature))
            << "message " << n << ": " << text.toStdString();
    }
}

TEST(EnglishFile, UnusedMessagesTakeNoArguments) {
    const MessageTable& table = MessageTable::builtInEnglish();
    for (int n = 0; n < kMessageCount; ++n) {
        // Shown messages are checked against their signatures in the test above; every other
        // message, written or empty, must have no placeholder.
        if (ShownMessages().count(n)) continue;
        EXPECT_TRUE(PlaceholderSignature(table.text(n)).isEmpty()) << "message " << n;
    }
}

TEST(EnglishFile, PrefixesKeepTheirTrailingBlank) {
    // The callers append "(1/3): name" and "(100%)" directly.
    const MessageTable& table = MessageTable::builtInEnglish();
    EXPECT_TRUE(table.text(25).endsWith(u' '));
    EXPECT_TRUE(table.text(28).endsWith(u' '));
}

TEST(EnglishFile, CompiledInTableEqualsTheFile) {
    MessageTable fromFile;
    fromFile.overrideFrom(LoadSourceFile());
    const MessageTable& builtIn = MessageTable::builtInEnglish();
    int written = 0;
    for (int n = 0; n < kMessageCount; ++n) {
        EXPECT_EQ(builtIn.text(n), fromFile.text(n)) << "message " << n;
        // written counts non-empty built-in texts; since every shown message must be non-empty,
        // matching the shown count means no unshown message carries text.
        if (!builtIn.text(n).isEmpty()) ++written;
    }
    EXPECT_EQ(written, static_cast<int>(ShownMessages().size()));
}

TEST(EnglishFile, FontSectionKeepsTheDefaults) {
    const IniFile file = LoadSourceFile();
    // Values are compared as text, so the file must hold "0" as written.
    EXPECT_EQ(file.value(u"Font", u"Size"), QStringLiteral("0"));
    EXPECT_EQ(file.value(u"Font", u"BiDiMode"), QStringLiteral("0"));
}

}  // namespace
}  // namespace picadex
