// The AES pieces of the standard security handler: libcrypto's cipher against published
// vectors, damaged cipher text, SASLprep passwords and the crypt filters a stream names.
#include <gtest/gtest.h>

#include "pdf/crypt_filters.h"
#include "pdf/crypto.h"
#include "pdf/objects.h"
#include "pdf/parser.h"
#include "pdf/sasl_prep.h"
#include "pdf/security_aes256.h"
#include "pdf/structure.h"

namespace pdf {
namespace {

// Checks the AES layer of the standard security handler from the cipher up: the raw CBC calls
// against fixed vectors, EncryptBytes and DecryptBytes with their IV prefix and padding, the fault
// each kind of damaged input reports, SaslPrepPassword, the AES-256 password values, and how
// CryptSetup picks a method for a stream. FromHex turns each pair of hex digits into one byte and
// ignores a trailing odd digit, so the vectors can be written as text. Each test builds its own
// inputs and shares no state with another.
std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

TEST(Crypto, AesCbcMatchesThePublishedVectors) {
    // NIST SP 800-38A, F.2.1 and F.2.5: the first block of CBC-AES128 and CBC-AES256.
    const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    struct Case {
        const char* key;
        const char* cipher;
    };
    for (const Case& c :
         {Case{"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
          Case{"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
               "f58c4c04d6e5f1ba779eabfb5f7bfbd6"}}) {
        const std::string key = FromHex(c.key);
        // Both calls pass false as the last argument, so no padding is added or expected: one
        // 16-byte block in gives exactly one block out.
        EXPECT_EQ(crypto::AesCbcEncrypt(key, iv, plain, false), FromHex(c.cipher));
        const crypto::AesPlain back = crypto::AesCbcDecrypt(key, iv, FromHex(c.cipher), false);
        EXPECT_EQ(back.fault, crypto::AesFault::kNone);
        EXPECT_EQ(back.bytes, plain);
    }
}

TEST(CryptFilters, AesRoundTripsWithAFreshIvEachTime) {
    const std::string key(16, 'k');
    // Sizes around the 16-byte block edge (0, 15, 16, 17) show that padding adds between 1 and 16
    // bytes.
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 1000u}) {
        const std::string plain(size, 'p');
        const std::optional<std::string> a = EncryptBytes(CryptMethod::kAesV2, key, plain);
        const std::optional<std::string> b = EncryptBytes(CryptMethod::kAesV2, key, plain);
        ASSERT_TRUE(a && b);
        // The output is a 16-byte IV followed by the padded text, e.g. size 16 gives 16 + (1 + 1)
        // * 16 = 48, and size 15 gives 16 + 16 = 32.
        EXPECT_EQ(a->size(), 16 + (size / 16 + 1) * 16) << size;
        // Two encryptions of the same text must begin with different IVs, so equal plain text does
        // not give equal cipher text.
        EXPECT_NE(a->substr(0, 16), b->substr(0, 16)) << "IVs repeat";
        const DecryptedBytes back = DecryptBytes(CryptMethod::kAesV2, key, *a);
        EXPECT_EQ(back.fault, DecryptFault::kNone);
        EXPECT_EQ(back.bytes, plain);
    }
}

TEST(CryptFilters, DamagedAesDataIsReportedNeverOverrun) {
    const std::string key(32, 'k');
    // The 21-byte text pads to 32 bytes, so good is 48 bytes: the IV, one full block, and a block
    // holding the tail and the padding.
    const std::string good = *EncryptBytes(CryptMethod::kAesV3, key, "sixteen bytes!!!+tail");
    std::string badPadding = good;
    // Flipping bits in the last byte garbles the whole last decrypted block, so its padding no
    // longer checks out.
    badPadding.back() = static_cast<char>(badPadding.back() ^ 0x55);
    struct Case {
        const char* name;
        std::string cipher;
        DecryptFault fault;
        std::size_t size;  // of what is handed back
    };
    // The sizes trace the block rules. Seven bytes cannot hold an IV, and 21 is the IV plus 5
    // stray bytes. Cutting off the last block leaves one block that decrypts to the 16 text bytes
    // without valid padding, and those bytes are still handed back. With 51 bytes, the two whole
    // blocks decrypt to the 21 text bytes and the 3 extra are reported. Bad padding hands back all
    // 32 decrypted bytes.
    const Case cases[] = {
        {"empty", "", DecryptFault::kNone, 0},
        {"shorter than the IV", good.substr(0, 7), DecryptFault::kShort, 0},
        {"IV only", good.substr(0, 16), DecryptFault::kNone, 0},
        {"IV and a broken block", good.substr(0, 21), DecryptFault::kRagged, 0},
        {"a block cut off", good.substr(0, good.size() - 16), DecryptFault::kBadPadding, 16},
        {"ragged end", good + "xyz", DecryptFault::kRagged, 21},
        {"bad padding", badPadding, DecryptFault::kBadPadding, 32},
    };
    for (const Case& c : cases) {
        const DecryptedBytes plain = DecryptBytes(CryptMethod::kAesV3, key, c.cipher);
        EXPECT_EQ(plain.fault, c.fault) << c.name;
        EXPECT_EQ(plain.bytes.size(), c.size) << c.name;
    }
    // A 9-byte key fits no AES key size, so the cipher itself fails before any check on the data.
    EXPECT_EQ(DecryptBytes(CryptMethod::kAesV3, "short key", good).fault, DecryptFault::kFailed);
}

TEST(SaslPrep, PasswordsArePreparedAsTheProfileSays) {
    struct Case {
        const char* name;
        const char* in;
        std::optional<std::string> out;
    };
    // Every case passes true, which refuses unassigned characters. Invalid UTF-8, a control
    // character, and right-to-left text mixed with left-to-right text yield no password at all.
    const Case cases[] = {
        {"plain", "user", std::string("user")},
        {"soft hyphen removed", "I\xC2\xADX", std::string("IX")},
        {"no-break space to space",
         "a\xC2\xA0"
         "b",
         std::string("a b")},
        {"ideographic space to space",
         "a\xE3\x80\x80"
         "b",
         std::string("a b")},
        {"NFKC: feminine ordinal", "\xC2\xAA", std::string("a")},
        {"NFKC: Roman numeral nine", "\xE2\x85\xA8", std::string("IX")},
        {"NFKC: composed", "e\xCC\x81", std::string("\xC3\xA9")},
        {"Cyrillic and Chinese unchanged", "\xD0\xBF\xE5\xAF\x86",
         std::string("\xD0\xBF\xE5\xAF\x86")},
        {"control prohibited", "a\x07", std::nullopt},
        {"not UTF-8", "\xC3", std::nullopt},
        {"mixed directions",
         "\xD7\x90"
         "a",
         std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SaslPrepPassword(c.in, true), c.out) << c.name;
    // Cut to 127 bytes, even inside a character, as the handler defines it.
    std::string longer;
    // Fifty three-byte characters make 150 bytes, and 127 is 42 whole characters plus one byte of
    // the 43rd, so the accepted result ends in a broken sequence.
    for (int i = 0; i < 50; ++i) longer += "\xE5\xAF\x86";
    const std::optional<std::string> cut = SaslPrepPassword(longer, true);
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, longer.substr(0, 127));
    // Unassigned code points may be tested, not set.
    EXPECT_EQ(SaslPrepPassword("\xC8\xA1", true), std::nullopt);  // U+0221
    EXPECT_TRUE(SaslPrepPassword("\xC8\xA1", false).has_value());
}

TEST(Aes256Handler, ValuesOpenWithEitherPasswordOnly) {
    const std::string fileKey(32, '\x42');
    // The permission value -3904 goes into perms, which PermsMatch later checks against the file
    // key and the permissions.
    const std::optional<Aes256Values> values =
        ComputeAes256Values("owner", "user", fileKey, -3904, true);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->user.size(), 48u);
    EXPECT_EQ(values->owner.size(), 48u);
    // Revision 6 is passed to each check. Each password opens only its own entry, so swapping them
    // gives nothing.
    EXPECT_EQ(AuthenticateAes256User("user", *values, 6), fileKey);
    EXPECT_EQ(AuthenticateAes256Owner("owner", *values, 6), fileKey);
    EXPECT_EQ(AuthenticateAes256User("owner", *values, 6), std::nullopt);
    EXPECT_EQ(AuthenticateAes256Owner("user", *values, 6), std::nullopt);
    EXPECT_TRUE(PermsMatch(fileKey, values->perms, -3904));
    EXPECT_FALSE(PermsMatch(fileKey, values->perms, -4));
    // Entries cut below their 48 bytes, and a 3-byte key entry, must be refused rather than read
    // past their end.
    Aes256Values cut = *values;
    cut.user.resize(20);
    cut.userKey.resize(3);
    EXPECT_EQ(AuthenticateAes256User("user", cut, 6), std::nullopt);
}

TEST(CryptFilters, AStreamMayNameItsOwnFilter) {
    CryptSetup setup;
    // Streams and strings default to AESV2 and metadata stays unencrypted, so the Metadata stream
    // below is expected as Identity.
    setup.streams = setup.strings = CryptMethod::kAesV2;
    setup.named["StdCF"] = CryptMethod::kAesV2;
    setup.encryptMetadata = false;
    struct Case {
        const char* dictionary;
        CryptMethod method;
        bool own;
        const char* filterAfter;  // "Filter" once the crypt filter is removed
    };
    // A bare /Crypt with no Name means Identity, while a Name is looked up in setup.named. own is
    // true only where the stream names a crypt filter itself. Cross-reference streams come out as
    // Identity whatever the defaults.
    const Case cases[] = {
        {"<< /Length 3 >>", CryptMethod::kAesV2, false, ""},
        {"<< /Filter /Crypt >>", CryptMethod::kIdentity, true, ""},
        {"<< /Filter /Crypt /DecodeParms << /Name /StdCF >> >>", CryptMethod::kAesV2, true, ""},
        {"<< /Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Identity >> null] >>",
         CryptMethod::kIdentity, true, "[ /FlateDecode ]"},
        {"<< /Filter /FlateDecode >>", CryptMethod::kAesV2, false, "/FlateDecode"},
        {"<< /Type /Metadata /Subtype /XML >>", CryptMethod::kIdentity, false, ""},
        {"<< /Type /XRef >>", CryptMethod::kIdentity, false, ""},
    };
    for (const Case& c : cases) {
        TPDFStructure structure;
        Parser parser(structure, c.dictionary);
        TPDFDictionary* dictionary = AsDictionary(parser.ParseObject());
        ASSERT_NE(dictionary, nullptr) << c.dictionary;
        bool own = false;
        EXPECT_EQ(setup.ForStream(*dictionary, own), c.method) << c.dictionary;
        EXPECT_EQ(own, c.own) << c.dictionary;
        // Removing the crypt filter keeps the other filters: an array keeps its remaining names,
        // and a lone /Crypt leaves no Filter entry, which reads as an empty string here.
        RemoveCryptFilter(*dictionary);
        TPDFObject* filter = dictionary->GetValue("Filter");
        EXPECT_EQ(filter ? filter->GetText() : std::string(), c.filterAfter) << c.dictionary;
    }
}

}  // namespace
}  // namespace pdf
