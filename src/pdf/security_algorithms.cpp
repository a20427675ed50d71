/*
 * Implements the MD5 and RC4 algorithms of revisions 2 to 4 and hands revisions 5 and 6 to the
 * AES-256 code. A file key comes from the padded user password plus "O", "P", the file ID and
 * sometimes a metadata marker. "U" is that key's encryption of the padding, so AuthenticateUser
 * recomputes both and compares. AuthenticateOwner reverses the RC4 of "O" to recover the padded
 * user password and then goes through AuthenticateUser, so an owner match yields the same file
 * key. Intermediate keys are held in SecretString or wiped before return.
 */
#include "pdf/security_algorithms.h"

#include <algorithm>

#include "pdf/md5.h"
#include "pdf/rc4.h"
#include "pdf/security_aes256.h"
#include "pdf/security_password.h"

namespace pdf {
namespace {

constexpr unsigned char kPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::string_view PaddingBytes() {
    return {reinterpret_cast<const char*>(kPadding), sizeof kPadding};
}

std::string DigestBytes(const Md5::Digest& digest, std::size_t count) {
    return std::string(reinterpret_cast<const char*>(digest.data()),
                       std::min(count, digest.size()));
}

// Key lengths are held to 5..16 bytes whatever "Length" said; e.g. 0 becomes 5 and 32 becomes 16.
std::size_t KeyLength(int keyBytes) {
    return static_cast<std::size_t>(std::clamp(keyBytes, 5, 16));
}

// The RC4 key that "O" is made and opened with.
std::string OwnerKey(std::string_view ownerPassword, int revision, int keyBytes) {
    SecretString padded(PadPassword(ownerPassword));
    Md5::Digest digest = Md5::Of(padded.bytes());
    if (revision >= 3) {
        // Revision 3 and later rehash the full 16-byte digest 50 times before it is cut to the key
        // length.
        for (int i = 0; i < 50; ++i) digest = Md5::Of(DigestBytes(digest, 16));
    }
    std::string key = DigestBytes(digest, KeyLength(keyBytes));
    WipeMemory(digest.data(), digest.size());
    return key;
}

// The key with every byte XORed with `round`.
std::string RoundKey(std::string_view key, int round) {
    std::string out(key);
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ round);
    return out;
}

Aes256Values Aes256Of(const StandardHandlerParams& params) {
    Aes256Values values;
    values.owner = params.owner;
    values.user = params.user;
    values.ownerKey = params.ownerKey;
    values.userKey = params.userKey;
    return values;
}

}  // namespace

std::string PadPassword(std::string_view password) {
    std::string out(password.substr(0, 32));
    // Padding fills what the password leaves; e.g. a 5-byte password takes the first 27 padding
    // bytes, and a 40-byte one is cut to 32 and takes none.
    out.append(PaddingBytes().substr(0, 32 - out.size()));
    return out;
}

std::string ComputeOwnerValue(std::string_view ownerPassword, std::string_view userPassword,
                              int revision, int keyBytes) {
    SecretString key(
        OwnerKey(ownerPassword.empty() ? userPassword : ownerPassword, revision, keyBytes));
    std::string value = PadPassword(userPassword);
    Rc4(key.bytes()).Apply(value);
    if (revision >= 3) {
        // Each extra round uses the key with every byte XORed with the round number 1..19;
        // AuthenticateOwner runs these rounds backwards.
        for (int round = 1; round <= 19; ++round) {
            SecretString roundKey(RoundKey(key.bytes(), round));
            Rc4(roundKey.bytes()).Apply(value);
        }
    }
    return value;
}

std::string ComputeFileKey(std::string_view userPassword, const StandardHandlerParams& params) {
    const std::size_t n = KeyLength(params.keyBytes);
    SecretString padded(PadPassword(userPassword));
    Md5 md5;
    md5.Update(padded.bytes());
    md5.Update(params.owner);
    const auto p = static_cast<std::uint32_t>(params.permissions);
    const char pBytes[4] = {static_cast<char>(p & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                            static_cast<char>((p >> 16) & 0xFF),
                            static_cast<char>((p >> 24) & 0xFF)};
    md5.Update(std::string_view(pBytes, 4));
    md5.Update(params.fileId);
    // Four 0xFF bytes join the hash only when revision 4 or later leaves metadata unencrypted, so
    // "EncryptMetadata" changes the file key.
    if (params.revision >= 4 && !params.encryptMetadata) md5.Update("\xFF\xFF\xFF\xFF");
    Md5::Digest digest = md5.Finish();
    if (params.revision >= 3) {
        // Unlike OwnerKey, these 50 rehashes feed back only the first n bytes of each digest.
        for (int i = 0; i < 50; ++i) digest = Md5::Of(DigestBytes(digest, n));
    }
    std::string key = DigestBytes(digest, n);
    WipeMemory(digest.data(), digest.size());
    return key;
}

std::string ComputeUserValue(std::string_view fileKey, const StandardHandlerParams& params) {
    // Revision 2's "U" is the 32 padding bytes RC4-encrypted with the file key.
    if (params.revision < 3) return Rc4::Crypt(fileKey, PaddingBytes());
    Md5 md5;
    md5.Update(PaddingBytes());
    md5.Update(params.fileId);
    const Md5::Digest digest = md5.Finish();
    std::string value = DigestBytes(digest, 16);
    Rc4(fileKey).Apply(value);
    for (int round = 1; round <= 19; ++round) {
        SecretString roundKey(RoundKey(fileKey, round));
        Rc4(roundKey.bytes()).Apply(value);
    }
    // The 16-byte result is padded with zeros to 32 bytes, which is why AuthenticateUser compares
    // only the first 16 from revision 3 on.
    value.append(16, '\0');
    return value;
}

std::optional<std::string> AuthenticateUser(std::string_view password,
                                            const StandardHandlerParams& params) {
    if (params.revision >= 5)
        return AuthenticateAes256User(password, Aes256Of(params), params.revision);
    std::string key = ComputeFileKey(password, params);
    const std::string computed = ComputeUserValue(key, params);
    const std::size_t compared = params.revision < 3 ? 32 : 16;
    if (params.user.size() >= compared &&
        computed.compare(0, compared, params.user, 0, compared) == 0) {
        return key;
    }
    Wipe(key);
    return std::nullopt;
}

std::optional<std::string> AuthenticateOwner(std::string_view password,
                                             const StandardHandlerParams& params) {
    if (params.revision >= 5)
        return AuthenticateAes256Owner(password, Aes256Of(params), params.revision);
    SecretString key(OwnerKey(password, params.revision, params.keyBytes));
    SecretString candidate(params.owner.substr(0, 32));
    if (params.revision < 3) {
        Rc4(key.bytes()).Apply(candidate.bytes());
    } else {
        // Round 0 XORs with zero and so uses the plain owner key last, undoing ComputeOwnerValue's
        // rounds in reverse order.
        for (int round = 19; round >= 0; --round) {
            SecretString roundKey(RoundKey(key.bytes(), round));
            Rc4(roundKey.bytes()).Apply(candidate.bytes());
        }
    }
    // The decrypted bytes are the padded user password; at 32 bytes PadPassword leaves them
    // unchanged, so they lead to the file key directly.
    return AuthenticateUser(candidate.bytes(), params);
}

std::string ObjectKey(std::string_view fileKey, std::int32_t number, std::int32_t generation,
                      bool aesSalt) {
    const auto n = static_cast<std::uint32_t>(number);
    const auto g = static_cast<std::uint32_t>(generation);
    const char suffix[5] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                            static_cast<char>((n >> 16) & 0xFF), static_cast<char>(g & 0xFF),
                            static_cast<char>((g >> 8) & 0xFF)};
    Md5 md5;
    md5.Update(fileKey);
    md5.Update(std::string_view(suffix, 5));
    if (aesSalt) md5.Update("sAlT");
    Md5::Digest digest = md5.Finish();
    // The suffix is the number's low 3 bytes and the generation's low 2 bytes, little-endian; the
    // key is n + 5 bytes up to 16, e.g. 10 bytes for a 5-byte file key.
    std::string key = DigestBytes(digest, std::min<std::size_t>(fileKey.size() + 5, 16));
    WipeMemory(digest.data(), digest.size());
    return key;
}

}  // namespace pdf
