// The standard security handler: RC4, our encrypted output as qpdf and poppler read it, files
// qpdf encrypted as we read them, and the facade's security methods.
#include <gtest/gtest.h>

#include "pdf/document.h"
#include "pdf/rc4.h"
#include "pdf/security_password.h"
#include "pdf/vellix.h"
#include "test_pdf_fixtures.h"
#include "test_tools.h"

namespace pdf {
namespace {

using test::MustRun;
using test::Quote;

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(Rc4, PublishedVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {{"Key", "Plaintext", "BBF316E8D940AF0AD3"},
                          {"Wiki", "pedia", "1021BF0420"},
                          {"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"}};
    for (const Case& c : cases) {
        const std::string encrypted = Rc4::Crypt(c.key, c.plain);
        EXPECT_EQ(Hex(encrypted), c.cipher) << c.key;
        EXPECT_EQ(Rc4::Crypt(c.key, encrypted), c.plain);
    }
}

TEST(SecurityPasswords, Utf8MapsToPdfDocEncodingOrIsRefused) {
    struct Case {
        const char* utf8;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"abc", std::string("abc")},
        {"gr\xC3\xBC\xC3\x9F", std::string("gr\xFC\xDF")},  // Latin-1 range stays
        {"\xE2\x82\xAC", std::string("\xA0")},              // euro sign
        {"\xE2\x80\xA2\xC5\x81", std::string("\x80\x95")},  // bullet, L with stroke
        {"\xE6\x97\xA5", std::nullopt},                     // no such character
        {"\x01", std::nullopt},                             // undefined control
        {"\xC3", std::nullopt},                             // cut UTF-8
        {"\xC0\xAF", std::nullopt},                         // overlong
    };
    for (const Case& c : cases) EXPECT_EQ(PasswordToPdfDoc(c.utf8), c.bytes) << c.utf8;
}

// A two-page engine document with a title, for encrypting.
void Fill(TVellix& engine) {
    engine.SetOrigin(1);
    engine.SetInformation(2, "Secret title");
    engine.SetFillColor(0.8, 0.1, 0.1);
    engine.DrawBox(40, 40, 300, 200, 2);
    engine.NewPage();
    engine.SetFillColor(0.1, 0.2, 0.9);
    engine.DrawEllipse(200, 300, 150, 100, 2);
}

struct OutputCase {
    const char* name;
    int strength;
    const char* user;
    const char* owner;
    int flags[8];
    int expectedP;
};

const OutputCase kOutputs[] = {
    {"rc4_40_all_denied", 0, "user", "owner", {0, 0, 0, 0, 0, 0, 0, 0}, -64},
    {"rc4_40_all_allowed", 0, "user", "owner", {1, 1, 1, 1, 1, 1, 1, 1}, -4},
    {"rc4_128_all_denied", 1, "user", "owner", {0, 0, 0, 0, 0, 0, 0, 0}, -3904},
    {"rc4_128_all_allowed", 1, "user", "owner", {1, 1, 1, 1, 1, 1, 1, 1}, -4},
    {"rc4_128_print_and_copy", 1, "u", "o", {1, 1, 0, 0, 0, 0, 0, 1}, -1836},
    {"rc4_128_non_ascii_passwords",
     1,
     "gr\xC3\xBC\xC3\x9F\xE2\x82\xAC",
     "\xC3\x85ngstr\xC3\xB6m",
     {1, 0, 1, 0, 1, 0, 1, 0},
     -2612},
};

class EncryptedOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(EncryptedOutput, QpdfAndPopplerReadItAsTheClearBuild) {
    const OutputCase& c = GetParam();
    const std::string folder = test::TempFolder(std::string("encrypted-") + c.name);
    const std::string clear = folder + "/clear.pdf", locked = folder + "/locked.pdf";
    const std::string decrypted = folder + "/decrypted.pdf";
    TVellix engine;
    Fill(engine);
    ASSERT_EQ(engine.SaveToFile(clear), 1);
    const int permissions = TVellix::Permissions(c.flags[0], c.flags[1], c.flags[2], c.flags[3],
                                                 c.flags[4], c.flags[5], c.flags[6], c.flags[7]);
    ASSERT_EQ(engine.Encrypt(c.owner, c.user, c.strength, permissions), 1)
        << engine.LastErrorCode();
    // Objects made after Encrypt are protected like the others.
    ASSERT_EQ(engine.SetCustomInformation("Note", "added later"), 1);
    ASSERT_EQ(engine.SaveToFile(locked), 1);

    const std::string user = Quote(c.user), owner = Quote(c.owner);
    const std::string asUser =
        MustRun("qpdf", "qpdf --show-encryption --password=" + user + " " + Quote(locked));
    EXPECT_NE(asUser.find(c.strength == 1 ? "R = 3\n" : "R = 2\n"), std::string::npos) << asUser;
    EXPECT_NE(asUser.find("P = " + std::to_string(c.expectedP) + "\n"), std::string::npos)
        << asUser;
    EXPECT_NE(asUser.find("Supplied password is user password"), std::string::npos) << asUser;
    const std::string asOwner =
        MustRun("qpdf", "qpdf --show-encryption --password=" + owner + " " + Quote(locked));
    EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;

    const test::ToolResult check =
        test::RunTool("qpdf --check --password=" + user + " " + Quote(locked));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    EXPECT_EQ(test::RunTool("qpdf --check --password=wrong " + Quote(locked)).status, 2);

    MustRun("qpdf", "qpdf --password=" + user + " --decrypt --qdf --object-streams=disable " +
                        Quote(locked) + " " + Quote(decrypted));
    const std::string plain = test::ReadFile(decrypted);
    EXPECT_NE(plain.find("(Secret title)"), std::string::npos);
    EXPECT_NE(plain.find("(added later)"), std::string::npos);
    for (int page = 1; page <= 2; ++page) {
        const std::string expected = test::RenderPage(clear, page, folder);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(test::RenderPage(decrypted, page, folder) == expected) << "page " << page;
        // Poppler takes the password's bytes as they are: the file's are PDFDocEncoding.
        EXPECT_TRUE(test::RenderPage(locked, page, folder, *PasswordToPdfDoc(c.user)) == expected)
            << "page " << page;
    }
    EXPECT_EQ(test::ReadFile(locked).find("Secret title"), std::string::npos);

    // And we open it again ourselves.
    TVellix reader;
    ASSERT_EQ(reader.LoadFromFile(locked, c.user), 1) << reader.LastLoadResult();
    EXPECT_EQ(reader.GetInformation(2), "Secret title");
    EXPECT_EQ(reader.EncryptionStrength(), c.strength == 1 ? 128 : 40);
    EXPECT_EQ(reader.SetPassword(c.owner), 2);
    EXPECT_EQ(reader.SetPassword(c.user), 1);
    EXPECT_EQ(reader.SetPassword("nope"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncryptedOutput, ::testing::ValuesIn(kOutputs),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---- files encrypted by qpdf -----------------------------------------------------------------

struct ForeignCase {
    const char* name;
    const char* options;  // qpdf --encrypt arguments after the passwords
    const char* user;
    int bits;
    bool objectStreams;
};

const ForeignCase kForeign[] = {
    {"rc4_40", "40", "u", 40, false},
    {"rc4_128", "128 --use-aes=n", "u", 128, false},
    {"rc4_128_object_streams", "128 --use-aes=n", "u", 128, true},
    {"rc4_128_empty_user", "128 --use-aes=n", "", 128, false},
    {"rc4_40_empty_user", "40", "", 40, false},
};

class QpdfEncrypted : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(QpdfEncrypted, OpensWithTheRightPasswordOnly) {
    const ForeignCase& c = GetParam();
    const std::string folder = test::TempFolder(std::string("qpdf-encrypted-") + c.name);
    const std::string base = folder + "/base.pdf", locked = folder + "/locked.pdf";
    test::WriteFile(base, test::EnginePdf(3));
    MustRun("qpdf", std::string("qpdf --allow-weak-crypto ") +
                        (c.objectStreams ? "--object-streams=generate " : "") + "--encrypt " +
                        Quote(c.user) + " owner " + c.options + " -- " + Quote(base) + " " +
                        Quote(locked));

    const bool emptyUser = std::string(c.user).empty();
    TVellix engine;
    if (!emptyUser) {
        EXPECT_EQ(engine.LoadFromFile(locked), 0);
        EXPECT_EQ(engine.LastLoadResult(), 2);
        EXPECT_EQ(engine.LoadFromFile(locked, "wrong"), 0);
        EXPECT_EQ(engine.LastLoadResult(), 2);
        EXPECT_EQ(engine.DocumentCount(), 1);
        ASSERT_EQ(engine.LoadFromFile(locked, "owner"), 1);
        EXPECT_EQ(engine.SecurityInfo(2), 2) << "the owner password was given";
    }
    ASSERT_EQ(engine.LoadFromFile(locked, c.user), 1) << engine.LastLoadResult();
    EXPECT_EQ(engine.Encrypted(), 1);
    EXPECT_EQ(engine.EncryptionStrength(), c.bits);
    EXPECT_EQ(engine.SecurityInfo(1), emptyUser ? 2 : 3);
    EXPECT_EQ(engine.SecurityInfo(10), c.bits == 128 ? 8 : 7);
    EXPECT_EQ(engine.SetPassword("owner"), 2);
    ASSERT_EQ(engine.PageCount(), 3);

    // Kept protected: a page is inserted and the file keeps its handler.
    const std::string kept = folder + "/kept.pdf";
    ASSERT_EQ(engine.InsertPages(2, 1), 4);
    ASSERT_EQ(engine.SaveToFile(kept), 1);
    const std::string shown =
        MustRun("qpdf", "qpdf --show-encryption --password=" + Quote(c.user) + " " + Quote(kept));
    EXPECT_NE(shown.find(c.bits == 128 ? "R = 3" : "R = 2"), std::string::npos) << shown;
    const test::ToolResult check =
        test::RunTool("qpdf --check --password=" + Quote(c.user) + " " + Quote(kept));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;

    // Protection removed: written in clear, pages as before.
    const std::string open = folder + "/open.pdf";
    ASSERT_EQ(engine.Unencrypt(), 1);
    EXPECT_EQ(engine.Encrypted(), 0);
    EXPECT_EQ(engine.Unencrypt(), 0);
    ASSERT_EQ(engine.SaveToFile(open), 1);
    test::ExpectQpdfClean(open);
    EXPECT_NE(MustRun("qpdf", "qpdf --show-encryption " + Quote(open)).find("not encrypted"),
              std::string::npos);
    for (int page = 1; page <= 3; ++page) {
        const std::string expected = test::RenderPage(base, page, folder);
        const int shifted = page < 2 ? page : page + 1;
        EXPECT_TRUE(test::RenderPage(open, shifted, folder) == expected) << "page " << page;
        EXPECT_TRUE(test::RenderPage(kept, shifted, folder, c.user) == expected) << "page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, QpdfEncrypted, ::testing::ValuesIn(kForeign),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Security, AesFilesReportThatTheyCannotBeDecrypted) {
    const std::string folder = test::TempFolder("security-aes");
    test::WriteFile(folder + "/base.pdf", test::EnginePdf(1));
    for (const char* options : {"128 --use-aes=y", "256"}) {
        const std::string out = folder + "/aes.pdf";
        MustRun("qpdf", std::string("qpdf --encrypt u o ") + options + " -- " +
                            Quote(folder + "/base.pdf") + " " + Quote(out));
        TVellix engine;
        EXPECT_EQ(engine.LoadFromFile(out, "u"), 0) << options;
        EXPECT_EQ(engine.LastLoadResult(), 3) << options;
        EXPECT_EQ(engine.DocumentCount(), 1);
    }
}

// ---- facade rules ----------------------------------------------------------------------------

TEST(Security, EncryptRefusesWhatItCannotDo) {
    TVellix engine;
    const int all = TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(engine.Encrypt("o", "u", 2, all), 0);
    EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptBadStrength);
    EXPECT_EQ(engine.Encrypt("o", "u", 1, all ^ 0x10000), 0);
    EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptBadPermissions);
    EXPECT_EQ(engine.Encrypt("o", "u", 1, all | 0x100), 0);
    EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptBadPermissions);
    EXPECT_EQ(engine.Encrypt("\xE6\x97\xA5", "u", 1, all), 0);
    EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptPasswordNotEncodable);
    EXPECT_EQ(engine.Encrypted(), 0);
    EXPECT_EQ(engine.SetPassword("u"), 3);
    EXPECT_EQ(engine.SecurityInfo(0), 0);
    EXPECT_EQ(engine.SecurityInfo(10), 11);
    ASSERT_EQ(engine.Encrypt("o", "u", 1, all), 1);
    EXPECT_EQ(engine.LastErrorCode(), 0);
    EXPECT_EQ(engine.Encrypt("o", "u", 1, all), 0);
    EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptAlreadyEncrypted);
    EXPECT_EQ(engine.Unencrypt(), 0) << "no password has been given yet";
    EXPECT_EQ(engine.SetPassword("u"), 1);
    EXPECT_EQ(engine.Unencrypt(), 1);
    EXPECT_EQ(engine.Encrypted(), 0);
    const std::string saved = engine.SaveToString();
    EXPECT_EQ(saved.find("/Encrypt"), std::string::npos);
}

TEST(Security, DictionaryEntriesFollowTheStrength) {
    struct Case {
        int strength;
        const char* version;
        const char* expectedVersion;
        int v, r;
        bool length;
    };
    const Case cases[] = {{0, "1.3", "1.3", 1, 2, false},
                          {1, "1.3", "1.4", 2, 3, true},
                          {1, "1.5", "1.5", 2, 3, true}};
    for (const Case& c : cases) {
        TVellix engine;
        ASSERT_EQ(engine.SetInformation(0, c.version), 1);
        ASSERT_EQ(engine.Encrypt("same", "same", c.strength,
                                 TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1)),
                  1);
        const std::string saved = engine.SaveToString();
        EXPECT_EQ(saved.substr(0, 8), std::string("%PDF-") + c.expectedVersion);
        TVellix reader;
        ASSERT_EQ(reader.LoadFromString(saved, "same"), 1);
        EXPECT_EQ(reader.SetPassword("same"), 5);
        TPDFDictionary* dictionary = reader.document().trailer().GetDictionary("Encrypt");
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->GetInteger("V", 0), c.v);
        EXPECT_EQ(dictionary->GetInteger("R", 0), c.r);
        EXPECT_EQ(dictionary->Has("Length"), c.length);
        EXPECT_EQ(dictionary->GetText("Filter"), "Standard");
    }
}

TEST(Security, SecurityInfoReadsThePermissions) {
    TVellix engine;
    // Print (low quality only), copy; no changes, annotations, forms, accessibility, assembly.
    ASSERT_EQ(engine.Encrypt("o", "", 1, TVellix::Permissions(1, 1, 0, 0, 0, 0, 0, 0)), 1);
    const int expected[] = {1, 2, 3, 10, 5, 6, 5, 5, 5, 5, 8, 11};
    for (int item = 0; item <= 11; ++item)
        EXPECT_EQ(engine.SecurityInfo(item), expected[item]) << "item " << item;
    EXPECT_EQ(engine.SetPassword("o"), 2);
    EXPECT_EQ(engine.SecurityInfo(2), 2) << "the owner password is stored now";
}

TEST(Security, UnsignedPermissionValuesReadAsSigned) {
    TVellix engine;
    ASSERT_EQ(engine.Encrypt("o", "", 1, TVellix::Permissions(0, 0, 0, 0, 0, 0, 0, 0)), 1);
    std::string saved = engine.SaveToString();
    const std::size_t at = saved.find("/P -3904");
    ASSERT_NE(at, std::string::npos);
    saved.replace(at, 8, "/P 4294963392");  // the same bits written unsigned, 5 bytes longer
    const std::size_t xref = saved.rfind("startxref\n");
    const std::size_t offset = std::stoul(saved.substr(xref + 10));
    saved.replace(xref + 10, std::to_string(offset).size(), std::to_string(offset + 5));
    // The encryption dictionary is the last object: only the table behind it moved.
    TVellix reader;
    ASSERT_EQ(reader.LoadFromString(saved), 1) << reader.LastLoadResult();
    EXPECT_EQ(reader.SecurityInfo(3), 5) << "printing denied, as -3904 says";
}

}  // namespace
}  // namespace pdf
