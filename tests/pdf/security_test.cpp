// The standard security handler: RC4 and AES, our encrypted output as qpdf, poppler and pikepdf
// read it, files qpdf encrypted as we read them, and the facade's security methods.
#include <gtest/gtest.h>

#include "pdf/document.h"
#include "pdf/parser.h"
#include "pdf/rc4.h"
#include "pdf/security.h"
#include "pdf/security_password.h"
#include "pdf/structure.h"
#include "pdf/vellix.h"
#include "test_pdf_fixtures.h"
#include "test_tools.h"

namespace pdf {
namespace {

using test::MustRun;
using test::Quote;

// Writes uppercase hex, high nibble first, two digits per byte, so byte 0xBB gives BB. It makes
// cipher text comparable with the table and carries password bytes to Python unchanged.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// RC4 is its own inverse, so each vector is checked both ways: the key encrypts the plain text to
// the listed bytes, and the same key turns them back.
TEST(Rc4, PublishedVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {{"Key", "Plaintext", "BBF316E8D940AF0AD3"},
                          {"Wiki", "pedia", "1021BF0420"},
                          {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"}};
    for (const Case& c : cases) {
        const std::string encrypted = Rc4::Crypt(c.key, c.plain);
        EXPECT_EQ(Hex(encrypted), c.cipher) << c.key;
        EXPECT_EQ(Rc4::Crypt(c.key, encrypted), c.plain);
    }
}

// PasswordToPdfDoc yields the PDFDocEncoding bytes, or nullopt when any character has no byte
// there or when the UTF-8 itself is broken.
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
    // The title is information item 2, the value later searched for in the encrypted bytes and
    // read back after opening. The two pages let the render checks compare pages 1 and 2.
    engine.SetOrigin(1);
    engine.SetInformation(2, "Secret title");
    engine.SetFillColor(0.8, 0.1, 0.1);
    engine.DrawBox(40, 40, 300, 200, 2);
    engine.NewPage();
    engine.SetFillColor(0.1, 0.2, 0.9);
    engine.DrawEllipse(200, 300, 150, 100, 2);
}

// One encrypted build. strength indexes kLevels, flags are the eight switches handed to
// TVellix::Permissions in order, and expectedP is the signed P value that qpdf and pikepdf must
// report.
struct OutputCase {
    const char* name;
    int strength;
    const char* user;
    const char* owner;
    int flags[8];
    int expectedP;
};

// What each strength writes, as the readers report it.
struct Level {
    // These are the V and R of the encryption dictionary, plus the key length that
    // EncryptionStrength returns when the file is read back.
    int v, r, bits;
    const char* method;  // qpdf's and pikepdf's name
};
// Indexed by strength 0 to 3. Only entries with V of 4 or more use crypt filters, which is why
// qpdf names a method for those alone.
const Level kLevels[] = {
    {1, 2, 40, "RC4"}, {2, 3, 128, "RC4"}, {4, 4, 128, "AESv2"}, {5, 6, 256, "AESv3"}};

// Cyrillic and Chinese: beyond PDFDocEncoding, fine for AES-256.
constexpr const char* kCyrillicChinese =
    "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C\xE5\xAF\x86\xE7\xA0\x81";
constexpr const char* kCyrillicChineseOwner =
    "\xD0\xB2\xD0\xBB\xD0\xB0\xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB5\xD1\x86\xE4\xB8\xBB\xE4\xBA\xBA";

// The password bytes another reader is given: PDFDocEncoding up to AES-128, UTF-8 for AES-256.
std::string ReaderPassword(int strength, const char* password) {
    // Only strength 3 keeps UTF-8. Any other password must be one that PasswordToPdfDoc accepts,
    // as every lower-strength row here is, because the optional is dereferenced directly.
    return strength == 3 ? std::string(password) : *PasswordToPdfDoc(password);
}

// P values are 32-bit two's complement. All allowed is -4, every bit set but the two lowest. All
// denied is -64 at 40 bits, which clears the six lowest bits, and -3904 at 128 bits and above,
// which also clears bits 9 to 12.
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
    {"aes128_all_denied", 2, "user", "owner", {0, 0, 0, 0, 0, 0, 0, 0}, -3904},
    {"aes128_print_and_copy", 2, "u", "o", {1, 1, 0, 0, 0, 0, 0, 1}, -1836},
    {"aes128_non_ascii_passwords",
     2,
     "gr\xC3\xBC\xC3\x9F\xE2\x82\xAC",
     "\xC3\x85ngstr\xC3\xB6m",
     {1, 1, 1, 1, 1, 1, 1, 1},
     -4},
    {"aes256_all_denied", 3, "user", "owner", {0, 0, 0, 0, 0, 0, 0, 0}, -3904},
    {"aes256_all_allowed", 3, "user", "owner", {1, 1, 1, 1, 1, 1, 1, 1}, -4},
    {"aes256_cyrillic_chinese",
     3,
     kCyrillicChinese,
     kCyrillicChineseOwner,
     {1, 0, 1, 0, 1, 0, 1, 0},
     -2612},
};

// pikepdf's view of an encrypted file opened with the password bytes: "V R method P title", or
// "refused" when the password does not open it.
std::string PikepdfReport(const std::string& path, const std::string& password) {
    // The password arrives as hex and is turned back with bytes.fromhex, so non-ASCII bytes reach
    // pikepdf exactly. V below 4 has no crypt filter to name, hence the fixed RC4.
    const std::string script =
        "import sys, pikepdf\n"
        "try:\n"
        "    pdf = pikepdf.open(sys.argv[1], password=bytes.fromhex(sys.argv[2]))\n"
        "except pikepdf.PasswordError:\n"
        "    print('refused'); sys.exit(0)\n"
        "e = pdf.encryption\n"
        "names = {'rc4': 'RC4', 'aes': 'AESv2', 'aesv3': 'AESv3'}\n"
        "method = 'RC4' if e.V < 4 else names[e.stream_method.name]\n"
        "print(e.V, e.R, method, e.P, str(pdf.docinfo.get('/Title', '')))\n";
    test::WriteFile(path + ".py", script);
    // The script is written next to the file and run with its path and the hex password; trailing
    // line ends are stripped so the report compares with a bare expected string.
    std::string out = MustRun("/usr/bin/python3", "/usr/bin/python3 " + Quote(path + ".py") + " " +
                                                      Quote(path) + " " + Quote(Hex(password)));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Poppler opens the file with either password and refuses it without one.
void ExpectPopplerPasswords(const std::string& path, const std::string& user,
                            const std::string& owner) {
    // Either password must open the file, and no password or a wrong one must make pdfinfo fail.
    EXPECT_EQ(test::RunTool("pdfinfo -upw " + Quote(user) + " " + Quote(path)).status, 0);
    EXPECT_EQ(test::RunTool("pdfinfo -opw " + Quote(owner) + " " + Quote(path)).status, 0);
    EXPECT_NE(test::RunTool("pdfinfo " + Quote(path)).status, 0);
    EXPECT_NE(test::RunTool("pdfinfo -upw wrong " + Quote(path)).status, 0);
}

class EncryptedOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(EncryptedOutput, QpdfAndPopplerReadItAsTheClearBuild) {
    const OutputCase& c = GetParam();
    const std::string folder = test::TempFolder(std::string("encrypted-") + c.name);
    const std::string clear = folder + "/clear.pdf", locked = folder + "/locked.pdf";
    const std::string decrypted = folder + "/decrypted.pdf";
    TVellix engine;
    Fill(engine);
    // The clear build is saved before Encrypt and serves as the reference rendering for both
    // pages.
    ASSERT_EQ(engine.SaveToFile(clear), 1);
    const int permissions = TVellix::Permissions(c.flags[0], c.flags[1], c.flags[2], c.flags[3],
                                                 c.flags[4], c.flags[5], c.flags[6], c.flags[7]);
    // Encrypt returns 1 on success; on failure LastErrorCode tells why, and it is printed with the
    // assertion.
    ASSERT_EQ(engine.Encrypt(c.owner, c.user, c.strength, permissions), 1)
        << engine.LastErrorCode();
    // Objects made after Encrypt are protected like the others.
    ASSERT_EQ(engine.SetCustomInformation("Note", "added later"), 1);
    ASSERT_EQ(engine.SaveToFile(locked), 1);

    // strength indexes kLevels directly, so it must stay within 0..3, as it does in every row.
    const Level& level = kLevels[c.strength];
    const std::string user = Quote(c.user), owner = Quote(c.owner);
    const std::string asUser =
        MustRun("qpdf", "qpdf --show-encryption --password=" + user + " " + Quote(locked));
    // The newline after the value keeps a shorter number from matching the start of a longer one.
    EXPECT_NE(asUser.find("R = " + std::to_string(level.r) + "\n"), std::string::npos) << asUser;
    // qpdf names the method of crypt filters (version 4 and later); RC4 is implied before.
    for (const char* what : {"stream", "string"}) {
        // For both streams and strings, the method line must appear exactly when V is 4 or more,
        // and it must then name this level's method.
        EXPECT_EQ(asUser.find(std::string(what) + " encryption method: " + level.method) !=
                      std::string::npos,
                  level.v >= 4)
            << asUser;
    }
    EXPECT_NE(asUser.find("P = " + std::to_string(c.expectedP) + "\n"), std::string::npos)
        << asUser;
    // qpdf tells which password matched: the user password must be reported as the user one, and
    // the owner password as the owner one.
    EXPECT_NE(asUser.find("Supplied password is user password"), std::string::npos) << asUser;
    const std::string asOwner =
        MustRun("qpdf", "qpdf --show-encryption --password=" + owner + " " + Quote(locked));
    EXPECT_NE(asOwner.find("Supplied password is owner password"), std::string::npos) << asOwner;

    const test::ToolResult check =
        test::RunTool("qpdf --check --password=" + user + " " + Quote(locked));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    // qpdf exits with 2 when it cannot open the file, here because the password is wrong.
    EXPECT_EQ(test::RunTool("qpdf --check --password=wrong " + Quote(locked)).status, 2);

    // QDF output with object streams off leaves the decrypted strings as literal text, so the
    // title and the later note can be found by plain search.
    MustRun("qpdf", "qpdf --password=" + user + " --decrypt --qdf --object-streams=disable " +
                        Quote(locked) + " " + Quote(decrypted));
    const std::string plain = test::ReadFile(decrypted);
    EXPECT_NE(plain.find("(Secret title)"), std::string::npos);
    EXPECT_NE(plain.find("(added later)"), std::string::npos);
    for (int page = 1; page <= 2; ++page) {
        const std::string expected = test::RenderPage(clear, page, folder);
        ASSERT_FALSE(expected.empty());
        // Pages rendered from qpdf's decryption must equal the clear build's pages byte for byte,
        // and so must pages rendered from the locked file itself.
        EXPECT_TRUE(test::RenderPage(decrypted, page, folder) == expected) << "page " << page;
        // Poppler takes the password's bytes as they are.
        EXPECT_TRUE(test::RenderPage(locked, page, folder, ReaderPassword(c.strength, c.user)) ==
                    expected)
            << "page " << page;
    }
    // The title text must not appear anywhere in the encrypted bytes.
    EXPECT_EQ(test::ReadFile(locked).find("Secret title"), std::string::npos);
    ExpectPopplerPasswords(locked, ReaderPassword(c.strength, c.user),
                           ReaderPassword(c.strength, c.owner));
    EXPECT_EQ(PikepdfReport(locked, ReaderPassword(c.strength, c.user)),
              std::to_string(level.v) + " " + std::to_string(level.r) + " " + level.method + " " +
                  std::to_string(c.expectedP) + " Secret title");
    // With the owner password, pikepdf must open the file; only the leading V digit is compared,
    // and it is one character at every level.
    EXPECT_EQ(PikepdfReport(locked, ReaderPassword(c.strength, c.owner)).substr(0, 1),
              std::to_string(level.v));
    // A wrong password and no password are both refused, since every row has a non-empty user
    // password.
    EXPECT_EQ(PikepdfReport(locked, "wrong"), "refused");
    EXPECT_EQ(PikepdfReport(locked, ""), "refused");

    // And we open it again ourselves.
    TVellix reader;
    // SetPassword reports what a password opens: 2 for the owner password, 1 for the user password
    // and 0 for one that opens nothing.
    ASSERT_EQ(reader.LoadFromFile(locked, c.user), 1) << reader.LastLoadResult();
    EXPECT_EQ(reader.GetInformation(2), "Secret title");
    EXPECT_EQ(reader.EncryptionStrength(), level.bits);
    EXPECT_EQ(reader.SetPassword(c.owner), 2);
    EXPECT_EQ(reader.SetPassword(c.user), 1);
    EXPECT_EQ(reader.SetPassword("nope"), 0);
}

// Test names come from the row names, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Cases, EncryptedOutput, ::testing::ValuesIn(kOutputs),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---- files encrypted by qpdf -----------------------------------------------------------------

struct ForeignCase {
    // A file that qpdf encrypts. options follow the two passwords on qpdf's command line, and the
    // owner password is always owner. bits, revision and strengthInfo are what reading the file
    // back must report.
    const char* name;
    const char* options;  // qpdf --encrypt arguments after the passwords
    const char* user;
    int bits;
    bool objectStreams;
    int revision;
    int strengthInfo;  // SecurityInfo(10)
};

// SecurityInfo(10) follows the key length: 40 bits gives 7, 128 bits gives 8 and 256 bits gives
// 12, for RC4 and AES alike.
const ForeignCase kForeign[] = {
    {"rc4_40", "40", "u", 40, false, 2, 7},
    {"rc4_128", "128 --use-aes=n", "u", 128, false, 3, 8},
    {"rc4_128_object_streams", "128 --use-aes=n", "u", 128, true, 3, 8},
    {"rc4_128_empty_user", "128 --use-aes=n", "", 128, false, 3, 8},
    {"rc4_40_empty_user", "40", "", 40, false, 2, 7},
    {"aes128", "128 --use-aes=y", "u", 128, false, 4, 8},
    {"aes128_object_streams", "128 --use-aes=y", "u", 128, true, 4, 8},
    {"aes128_empty_user", "128 --use-aes=y", "", 128, false, 4, 8},
    {"aes128_clear_metadata", "128 --use-aes=y --cleartext-metadata", "u", 128, false, 4, 8},
    {"aes256", "256", "u", 256, false, 6, 12},
    {"aes256_object_streams", "256", "u", 256, true, 6, 12},
    {"aes256_empty_user", "256", "", 256, false, 6, 12},
    {"aes256_cyrillic_chinese", "256", kCyrillicChinese, 256, true, 6, 12},
    {"aes256_revision_5", "256 --force-R5", "u", 256, false, 5, 12},
};

class QpdfEncrypted : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(QpdfEncrypted, OpensWithTheRightPasswordOnly) {
    const ForeignCase& c = GetParam();
    const std::string folder = test::TempFolder(std::string("qpdf-encrypted-") + c.name);
    const std::string base = folder + "/base.pdf", locked = folder + "/locked.pdf";
    // A three-page base, so the page count and the page shift below can be checked.
    test::WriteFile(base, test::EnginePdf(3));
    // qpdf writes RC4 only when --allow-weak-crypto is given. Object streams are generated on
    // request, so that objects stored inside them must be decrypted too.
    MustRun("qpdf", std::string("qpdf --allow-weak-crypto ") +
                        (c.objectStreams ? "--object-streams=generate " : "") + "--encrypt " +
                        Quote(c.user) + " owner " + c.options + " -- " + Quote(base) + " " +
                        Quote(locked));

    const bool emptyUser = std::string(c.user).empty();
    TVellix engine;
    // With an empty user password the file opens without any password, so the refusal checks apply
    // only to rows with a real one.
    if (!emptyUser) {
        // A missing or wrong password fails with LastLoadResult 2, and the engine still holds one
        // document afterwards.
        EXPECT_EQ(engine.LoadFromFile(locked), 0);
        EXPECT_EQ(engine.LastLoadResult(), 2);
        EXPECT_EQ(engine.LoadFromFile(locked, "wrong"), 0);
        EXPECT_EQ(engine.LastLoadResult(), 2);
        EXPECT_EQ(engine.DocumentCount(), 1);
        ASSERT_EQ(engine.LoadFromFile(locked, "owner"), 1);
        // Opening with the owner password sets SecurityInfo(2) to 2.
        EXPECT_EQ(engine.SecurityInfo(2), 2) << "the owner password was given";
    }
    ASSERT_EQ(engine.LoadFromFile(locked, c.user), 1) << engine.LastLoadResult();
    EXPECT_EQ(engine.Encrypted(), 1);
    EXPECT_EQ(engine.EncryptionStrength(), c.bits);
    EXPECT_EQ(engine.SecurityInfo(1), emptyUser ? 2 : 3);
    EXPECT_EQ(engine.SecurityInfo(10), c.strengthInfo);
    // After opening with the user password, the owner password is still recognised as the owner
    // one.
    EXPECT_EQ(engine.SetPassword("owner"), 2);
    ASSERT_EQ(engine.PageCount(), 3);

    // Kept protected: a page is inserted and the file keeps its handler.
    const std::string kept = folder + "/kept.pdf";
    // InsertPages(2, 1) puts one page at position 2 and returns the new count, 3 + 1 = 4.
    ASSERT_EQ(engine.InsertPages(2, 1), 4);
    ASSERT_EQ(engine.SaveToFile(kept), 1);
    const std::string shown =
        MustRun("qpdf", "qpdf --show-encryption --password=" + Quote(c.user) + " " + Quote(kept));
    // Saving keeps qpdf's handler revision, and qpdf's check must pass without warnings under the
    // user password.
    EXPECT_NE(shown.find("R = " + std::to_string(c.revision) + "\n"), std::string::npos) << shown;
    const test::ToolResult check =
        test::RunTool("qpdf --check --password=" + Quote(c.user) + " " + Quote(kept));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;

    // Protection removed: written in clear, pages as before.
    const std::string open = folder + "/open.pdf";
    // A second Unencrypt returns 0, because nothing is encrypted any more.
    ASSERT_EQ(engine.Unencrypt(), 1);
    EXPECT_EQ(engine.Encrypted(), 0);
    EXPECT_EQ(engine.Unencrypt(), 0);
    ASSERT_EQ(engine.SaveToFile(open), 1);
    test::ExpectQpdfClean(open);
    EXPECT_NE(MustRun("qpdf", "qpdf --show-encryption " + Quote(open)).find("not encrypted"),
              std::string::npos);
    for (int page = 1; page <= 3; ++page) {
        const std::string expected = test::RenderPage(base, page, folder);
        // The inserted page sits at position 2, so old page 1 stays 1 while old pages 2 and 3
        // become 3 and 4.
        const int shifted = page < 2 ? page : page + 1;
        EXPECT_TRUE(test::RenderPage(open, shifted, folder) == expected) << "page " << page;
        // The kept copy is still locked, so it is rendered with the user password passed as given.
        EXPECT_TRUE(test::RenderPage(kept, shifted, folder, c.user) == expected) << "page " << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, QpdfEncrypted, ::testing::ValuesIn(kForeign),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The edits keep the file's length, so every cross-reference offset stays valid and only the
// security handler becomes unknown to the reader.
TEST(Security, HandlersBeyondTheStandardOnesReportThatTheyCannotBeDecrypted) {
    const std::string folder = test::TempFolder("security-unsupported");
    test::WriteFile(folder + "/base.pdf", test::EnginePdf(1));
    const std::string aes = folder + "/aes.pdf";
    MustRun("qpdf", "qpdf --encrypt u o 256 -- " + Quote(folder + "/base.pdf") + " " + Quote(aes));
    const std::string bytes = test::ReadFile(aes);
    // Same length edits: a revision this engine does not know, a handler of another name.
    struct Edit {
        const char* from;
        const char* to;
    };
    // The three edits change a revision, a handler name and a crypt filter method, each to a value
    // of the same length.
    for (const Edit& edit :
         {Edit{"/R 6", "/R 7"}, Edit{"/Standard", "/Standarx"}, Edit{"/AESV3", "/AESV9"}}) {
        std::string changed = bytes;
        const std::size_t at = changed.find(edit.from);
        ASSERT_NE(at, std::string::npos) << edit.from;
        changed.replace(at, std::string(edit.from).size(), edit.to);
        TVellix engine;
        // Loading fails with LastLoadResult 3, unlike the 2 of a wrong password, and the engine
        // keeps its one document.
        EXPECT_EQ(engine.LoadFromString(changed, "u"), 0) << edit.to;
        EXPECT_EQ(engine.LastLoadResult(), 3) << edit.to;
        EXPECT_EQ(engine.DocumentCount(), 1);
    }
}

// AES data cut short or badly padded (a damaged file, or one built to crash readers) loads with
// a note; what can be read is kept and the document still saves.
TEST(Security, DamagedAesDataIsNotedNeverOverrun) {
    TVellix engine;
    engine.DrawBox(10, 10, 100, 100, 2);
    ASSERT_EQ(engine.SetInformation(2, "A title long enough for two blocks"), 1);
    // AES-256 with an empty user password, so the reader below can load the file without any
    // password.
    ASSERT_EQ(engine.Encrypt("owner", "", 3, TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1)), 1);
    std::string file = engine.SaveToString();

    // The title becomes two bytes of cipher text, the same length on the page.
    const std::size_t title = file.find("/Title ");
    ASSERT_NE(title, std::string::npos);
    // The value starts at the first ( or < after /Title, and parsing it from there gives the exact
    // length of its token in the file.
    const std::size_t start = file.find_first_of("(<", title + 6);
    TPDFStructure scratch;
    Parser parser(scratch, file, start);
    ASSERT_NE(AsString(parser.ParseObject()), nullptr);
    const std::size_t length = parser.position() - start;
    ASSERT_GT(length, 6u);
    // The replacement keeps that length: the six characters of <0102> plus length - 6 spaces, so a
    // 70-byte token becomes <0102, 64 spaces and >. Two bytes are shorter than a single 16-byte
    // AES block.
    file.replace(start, length, "<0102" + std::string(length - 6, ' ') + ">");
    // The first stream's padding is spoiled: its last plain byte flips through the block before.
    const std::size_t data = file.find("stream\n") + 7;
    const std::size_t dataEnd = file.find("\nendstream", data);
    ASSERT_GE(dataEnd - data, 32u);
    // The final block is the last 16 bytes, so dataEnd - 17 is the last byte of the block before
    // it, and XOR with 0x55 changes it.
    file[dataEnd - 17] = static_cast<char>(file[dataEnd - 17] ^ 0x55);

    TVellix reader;
    // Loading succeeds despite both damages, and the broken title comes back as its two stored
    // bytes.
    ASSERT_EQ(reader.LoadFromString(file), 1) << reader.LastLoadResult();
    EXPECT_EQ(reader.GetInformation(2), "\x01\x02") << "kept as stored";
    // The document must still unencrypt and save to a non-empty result.
    ASSERT_EQ(reader.Unencrypt(), 1);
    EXPECT_FALSE(reader.SaveToString().empty());
    std::string notes;
    // All load notes are joined into one text. A summary counts the damaged items, and the word
    // damaged must occur exactly twice across all the notes.
    for (const LoadNote& note : reader.document().loadNotes.notes()) notes += NoteText(note) + "\n";
    EXPECT_NE(notes.find("1 encrypted strings or streams are damaged"), std::string::npos) << notes;
    std::size_t count = 0;
    for (std::size_t at = notes.find("damaged"); at != std::string::npos;
         at = notes.find("damaged", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << notes;
}

// Identity crypt filters leave data clear: a stream that names the Identity filter itself, and
// every stream when the default stream filter is Identity; strings stay encrypted.
TEST(Security, IdentityFiltersLeaveDataClear) {
    const std::string folder = test::TempFolder("security-identity");
    // In the first pass only the marker stream names the Identity crypt filter; in the second, the
    // default stream filter StmF is Identity as well.
    for (const bool streamsIdentity : {false, true}) {
        TVellix engine;
        Fill(engine);
        TPDFDocument& document = engine.document();
        TPDFStructure& s = document.structure();
        // The marker is built before Encrypt and linked from the catalog under PicadexMarker so
        // the reader can find it. Its Crypt filter with Name Identity asks for no encryption.
        TPDFStream* marker = s.NewStream("clear marker data");
        TPDFDictionary* parameters = s.NewDictionary();
        parameters->SetValue("Name", s.NewName("Identity"));
        marker->dictionary().SetValue("Filter", s.NewName("Crypt"));
        marker->dictionary().SetValue("DecodeParms", parameters);
        document.trailer().GetDictionary("Root")->SetValue("PicadexMarker",
                                                           document.ReferenceTo(marker));
        ASSERT_EQ(engine.Encrypt("owner", "user", 3, TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1)),
                  1);
        if (streamsIdentity) {
            // After changing StmF, the dictionary is read again and the user password tested
            // again, so the handler takes up the new filter and is unlocked once more.
            document.trailer().GetDictionary("Encrypt")->SetValue("StmF", s.NewName("Identity"));
            document.security().ReadDictionary(document);
            ASSERT_EQ(document.security().TestPassword("user"), TPDFSecurity::kUser);
        }
        const std::string locked = folder + (streamsIdentity ? "/streams.pdf" : "/marker.pdf");
        ASSERT_EQ(engine.SaveToFile(locked), 1);
        const std::string bytes = test::ReadFile(locked);
        // The marker stays readable in the file in both passes, while the title, a string, stays
        // encrypted.
        EXPECT_NE(bytes.find("clear marker data"), std::string::npos);
        EXPECT_EQ(bytes.find("Secret title"), std::string::npos);
        const std::string shown =
            MustRun("qpdf", "qpdf --show-encryption --password=user " + Quote(locked));
        // qpdf reports the stream method as none when StmF is Identity, and as AESv3 otherwise.
        EXPECT_NE(shown.find(std::string("stream encryption method: ") +
                             (streamsIdentity ? "none" : "AESv3")),
                  std::string::npos)
            << shown;
        const test::ToolResult check =
            test::RunTool("qpdf --check --password=user " + Quote(locked));
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;

        TVellix reader;
        ASSERT_EQ(reader.LoadFromFile(locked, "user"), 1) << reader.LastLoadResult();
        EXPECT_EQ(reader.GetInformation(2), "Secret title");
        TPDFStream* loaded =
            AsStream(reader.document().trailer().GetDictionary("Root")->GetValue("PicadexMarker"));
        ASSERT_NE(loaded, nullptr);
        // The marker decodes to its text, and the loaded copy no longer carries the Crypt filter.
        EXPECT_EQ(loaded->DecodedData(), "clear marker data") << "read as it was written";
        EXPECT_FALSE(loaded->dictionary().Has("Filter")) << "clear in memory: no crypt filter";
        ASSERT_EQ(reader.Unencrypt(), 1);
        const std::string open = folder + "/open.pdf";
        ASSERT_EQ(reader.SaveToFile(open), 1);
        test::ExpectQpdfClean(open);
        // Our reading matches qpdf's (poppler does not read mixed crypt filters).
        const std::string decrypted = folder + "/decrypted.pdf";
        MustRun("qpdf", "qpdf --password=user --decrypt " + Quote(locked) + " " + Quote(decrypted));
        for (int page = 1; page <= 2; ++page) {
            const std::string expected = test::RenderPage(decrypted, page, folder);
            ASSERT_FALSE(expected.empty());
            EXPECT_TRUE(test::RenderPage(open, page, folder) == expected) << "page " << page;
        }
    }
}

// ---- facade rules ----------------------------------------------------------------------------

TEST(Security, EncryptRefusesWhatItCannotDo) {
    TVellix engine;
    const int all = TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1);
    // Strengths outside 0..3 are refused with kEncryptBadStrength.
    for (const int strength : {-1, 4}) {
        EXPECT_EQ(engine.Encrypt("o", "u", strength, all), 0);
        EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptBadStrength);
    }
    // Clearing 0x10000 in the value that Permissions returns, or setting 0x100 in it, is refused
    // as a bad permission set.
    EXPECT_EQ(engine.Encrypt("o", "u", 1, all ^ 0x10000), 0);
    EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptBadPermissions);
    EXPECT_EQ(engine.Encrypt("o", "u", 1, all | 0x100), 0);
    EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptBadPermissions);
    // Cyrillic and Chinese need AES-256; the older handlers take PDFDocEncoding only.
    for (const int strength : {0, 1, 2}) {
        // Either password counts: a password that PDFDocEncoding cannot hold is refused at
        // strengths 0 to 2, whether it is the user or the owner password.
        EXPECT_EQ(engine.Encrypt("o", kCyrillicChinese, strength, all), 0);
        EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptPasswordNotEncodable);
        EXPECT_EQ(engine.Encrypt(kCyrillicChinese, "u", strength, all), 0);
        EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptPasswordNotEncodable);
    }
    // SASLprep prohibits control characters.
    EXPECT_EQ(engine.Encrypt("o", "a\x01", 3, all), 0);
    EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptPasswordNotEncodable);
    // Failed calls leave the document unencrypted. SetPassword then answers 3, and SecurityInfo
    // gives 0 for item 0 and 11 for item 10.
    EXPECT_EQ(engine.Encrypted(), 0);
    EXPECT_EQ(engine.SetPassword("u"), 3);
    EXPECT_EQ(engine.SecurityInfo(0), 0);
    EXPECT_EQ(engine.SecurityInfo(10), 11);
    ASSERT_EQ(engine.Encrypt("o", "u", 1, all), 1);
    EXPECT_EQ(engine.LastErrorCode(), 0);
    // A second Encrypt is refused. Unencrypt needs a password first, even right after Encrypt.
    EXPECT_EQ(engine.Encrypt("o", "u", 1, all), 0);
    EXPECT_EQ(engine.LastErrorCode(), TVellix::kEncryptAlreadyEncrypted);
    EXPECT_EQ(engine.Unencrypt(), 0) << "no password has been given yet";
    EXPECT_EQ(engine.SetPassword("u"), 1);
    EXPECT_EQ(engine.Unencrypt(), 1);
    EXPECT_EQ(engine.Encrypted(), 0);
    // After Unencrypt, the saved file carries no /Encrypt entry.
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
    // When a strength needs a newer header, the version is raised: RC4-128 to 1.4, AES-128 to 1.6
    // and AES-256 to 1.7. A version that is already high enough is kept.
    const Case cases[] = {{0, "1.3", "1.3", 1, 2, false}, {1, "1.3", "1.4", 2, 3, true},
                          {1, "1.5", "1.5", 2, 3, true},  {2, "1.4", "1.6", 4, 4, true},
                          {2, "1.7", "1.7", 4, 4, true},  {3, "1.4", "1.7", 5, 6, true},
                          {3, "2.0", "2.0", 5, 6, true}};
    for (const Case& c : cases) {
        TVellix engine;
        engine.document().version = c.version;
        ASSERT_EQ(engine.Encrypt("same", "same", c.strength,
                                 TVellix::Permissions(1, 1, 1, 1, 1, 1, 1, 1)),
                  1);
        const std::string saved = engine.SaveToString();
        // substr(0, 8) covers %PDF- and a three-character version.
        EXPECT_EQ(saved.substr(0, 8), std::string("%PDF-") + c.expectedVersion);
        TVellix reader;
        ASSERT_EQ(reader.LoadFromString(saved, "same"), 1);
        // The owner and user passwords are the same here, and SetPassword answers 5 for that case.
        EXPECT_EQ(reader.SetPassword("same"), 5);
        TPDFDictionary* dictionary = reader.document().trailer().GetDictionary("Encrypt");
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(dictionary->GetInteger("V", 0), c.v);
        EXPECT_EQ(dictionary->GetInteger("R", 0), c.r);
        // Length is written for every strength except 40-bit RC4.
        EXPECT_EQ(dictionary->Has("Length"), c.length);
        EXPECT_EQ(dictionary->GetText("Filter"), "Standard");
        // V 4 and V 5 send streams and strings through the crypt filter StdCF, with the method
        // AESV2 or AESV3.
        if (c.v >= 4) {
            TPDFDictionary* filters = dictionary->GetDictionary("CF");
            TPDFDictionary* standard = filters ? filters->GetDictionary("StdCF") : nullptr;
            ASSERT_NE(standard, nullptr);
            EXPECT_EQ(standard->GetText("CFM"), c.v == 4 ? "AESV2" : "AESV3");
            EXPECT_EQ(dictionary->GetText("StmF"), "StdCF");
            EXPECT_EQ(dictionary->GetText("StrF"), "StdCF");
        }
        // AES-256 before PDF 2.0 is declared as an extension of 1.7.
        TPDFDictionary* catalog = reader.document().trailer().GetDictionary("Root");
        ASSERT_NE(catalog, nullptr);
        // Only the 1.4 input at strength 3, raised to 1.7, gets Extensions; the 2.0 input does
        // not.
        EXPECT_EQ(catalog->Has("Extensions"), c.v == 5 && std::string(c.version) != "2.0");
    }
}

TEST(Security, SecurityInfoReadsThePermissions) {
    TVellix engine;
    // Print (low quality only), copy; no changes, annotations, forms, accessibility, assembly.
    ASSERT_EQ(engine.Encrypt("o", "", 1, TVellix::Permissions(1, 1, 0, 0, 0, 0, 0, 0)), 1);
    // Item 1 is 2 for the empty user password and item 10 is 8 for 128 bits, as in the qpdf cases.
    // Item 2 stays 3 until the owner password is given.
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
    // 2^32 - 3904 = 4294963392, the same 32 bits. /P -3904 is 8 characters and the replacement is
    // 13, hence 5 bytes longer.
    saved.replace(at, 8, "/P 4294963392");  // the same bits written unsigned, 5 bytes longer
    const std::size_t xref = saved.rfind("startxref\n");
    // The number after startxref is the table's offset; adding 5 keeps it pointing at the table.
    const std::size_t offset = std::stoul(saved.substr(xref + 10));
    saved.replace(xref + 10, std::to_string(offset).size(), std::to_string(offset + 5));
    // The encryption dictionary is the last object: only the table behind it moved.
    TVellix reader;
    ASSERT_EQ(reader.LoadFromString(saved), 1) << reader.LastLoadResult();
    // Read as signed, the value denies printing, so item 3 is 5, just as in the file written with
    // -3904.
    EXPECT_EQ(reader.SecurityInfo(3), 5) << "printing denied, as -3904 says";
}

}  // namespace
}  // namespace pdf
