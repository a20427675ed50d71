/*
 * Derives and checks the revision 5 and 6 values of the AES-256 handler. HashPassword is the one
 * entry for password hashing: a SHA-256 over password, salt and optional "U", with revision 6
 * adding the data-driven HashRounds loop. ComputeAes256Values builds "U" and "UE" first, then "O"
 * and "OE" hashed against that finished "U", then the sealed "Perms". The two Authenticate
 * wrappers undo the same layout to recover the file key. On a crypto failure a step returns
 * nullopt or an empty string, and callers check for 32-byte lengths rather than taking a result as
 * it comes.
 */
#include "pdf/security_aes256.h"

#include "pdf/crypto.h"
#include "pdf/random_bytes.h"
#include "pdf/security_password.h"

namespace pdf {
namespace {

// Wrapping and unwrapping of the 32-byte file key both use CBC with this all-zero IV, so
// ComputeAes256Values and Authenticate must agree on it.
const std::string kZeroIv(16, '\0');

// Revision 6 hashes in rounds whose digest (SHA-256, -384 or -512) the data itself chooses.
std::string HashRounds(std::string_view password, std::string k, std::string_view userKey) {
    std::string block;
    std::string e;
    // At least 64 rounds run; from round 64 on, the loop continues while the last byte of the
    // newest E exceeds round - 32. The short-circuit keeps e.back() from being read while e is
    // still empty in round 0. Example: at round 64 a last byte of 40 forces round 65, while a byte
    // of 20 ends the loop.
    for (int round = 0; round < 64 || static_cast<unsigned char>(e.back()) > round - 32; ++round) {
        SecretString k1;
        k1.bytes().reserve((password.size() + k.size() + userKey.size()) * 64);
        for (int i = 0; i < 64; ++i) {
            k1.bytes().append(password);
            k1.bytes().append(k);
            k1.bytes().append(userKey);
        }
        // K's first 16 bytes are the AES key and the next 16 the IV; the size check below keeps K
        // at least 32 bytes for the next round.
        std::optional<std::string> encrypted =
            crypto::AesCbcEncrypt(std::string_view(k).substr(0, 16),
                                  std::string_view(k).substr(16, 16), k1.bytes(), false);
        if (!encrypted) {
            Wipe(k);
            Wipe(e);
            return {};
        }
        Wipe(e);
        e = std::move(*encrypted);
        unsigned sum = 0;
        // The first 16 bytes of E, summed mod 3, pick the next digest; e.g. a sum of 1000 gives 1
        // and selects SHA-384.
        for (int i = 0; i < 16; ++i) sum += static_cast<unsigned char>(e[static_cast<size_t>(i)]);
        Wipe(k);
        switch (sum % 3) {
            case 0:
                k = crypto::Sha256(e);
                break;
            case 1:
                k = crypto::Sha384(e);
                break;
            default:
                k = crypto::Sha512(e);
                break;
        }
        if (k.size() < 32) {
            Wipe(e);
            return {};
        }
    }
    Wipe(e);
    // SHA-384 and SHA-512 leave K longer, so it is cut to the 32 bytes the callers check for.
    k.resize(32);
    return k;
}

std::optional<std::string> Authenticate(std::string_view password, std::string_view value,
                                        std::string_view wrapped, std::string_view userKey,
                                        int revision) {
    // value is a 48-byte "U" or "O": a 32-byte hash, an 8-byte validation salt (bytes 32..39) and
    // an 8-byte key salt (bytes 40..47).
    if (value.size() < 48 || wrapped.size() < 32) return std::nullopt;
    const std::string check = HashPassword(password, value.substr(32, 8), userKey, revision);
    if (check.size() != 32 || check != value.substr(0, 32)) return std::nullopt;
    // Only after the validation hash matches is the key salt hashed into the key that unwraps the
    // 32-byte "UE" or "OE".
    SecretString key(HashPassword(password, value.substr(40, 8), userKey, revision));
    if (key.bytes().size() != 32) return std::nullopt;
    crypto::AesPlain fileKey =
        crypto::AesCbcDecrypt(key.bytes(), kZeroIv, wrapped.substr(0, 32), false);
    if (fileKey.fault != crypto::AesFault::kNone || fileKey.bytes.size() != 32) {
        Wipe(fileKey.bytes);
        return std::nullopt;
    }
    return std::move(fileKey.bytes);
}

}  // namespace

std::string HashPassword(std::string_view password, std::string_view salt, std::string_view userKey,
                         int revision) {
    SecretString input;
    input.bytes().append(password);
    input.bytes().append(salt);
    input.bytes().append(userKey);
    std::string k = crypto::Sha256(input.bytes());
    if (revision < 6 || k.size() != 32) return k;
    return HashRounds(password, std::move(k), userKey);
}

std::optional<Aes256Values> ComputeAes256Values(std::string_view ownerPassword,
                                                std::string_view userPassword,
                                                std::string_view fileKey, std::int32_t permissions,
                                                bool encryptMetadata) {
    if (fileKey.size() != 32) return std::nullopt;
    Aes256Values values;
    // Algorithm 8: validation salt, then key salt, each 8 random bytes.
    const std::string userSalts = RandomBytes(16);
    values.user = HashPassword(userPassword, userSalts.substr(0, 8), {}, 6);
    SecretString userWrap(HashPassword(userPassword, userSalts.substr(8, 8), {}, 6));
    if (values.user.size() != 32 || userWrap.bytes().size() != 32) return std::nullopt;
    // The validation salt and then the key salt follow the hash, giving the 48-byte "U" that the
    // owner hashes below are bound to.
    values.user += userSalts;
    std::optional<std::string> ue =
        crypto::AesCbcEncrypt(userWrap.bytes(), kZeroIv, fileKey, false);
    // Algorithm 9: the same for the owner, bound to "U".
    const std::string ownerSalts = RandomBytes(16);
    values.owner = HashPassword(ownerPassword, ownerSalts.substr(0, 8), values.user, 6);
    SecretString ownerWrap(HashPassword(ownerPassword, ownerSalts.substr(8, 8), values.user, 6));
    if (!ue || values.owner.size() != 32 || ownerWrap.bytes().size() != 32) return std::nullopt;
    values.owner += ownerSalts;
    std::optional<std::string> oe =
        crypto::AesCbcEncrypt(ownerWrap.bytes(), kZeroIv, fileKey, false);
    // Algorithm 10: the permissions, sealed under the file key.
    std::string perms(16, '\0');
    // Bytes 0..3 hold P little-endian, then come 0xFF fill, the metadata flag, the marker and 4
    // random bytes; e.g. P = -4 is stored as FC FF FF FF.
    const auto p = static_cast<std::uint32_t>(permissions);
    for (int i = 0; i < 4; ++i)
        perms[static_cast<size_t>(i)] = static_cast<char>((p >> (8 * i)) & 0xFF);
    for (int i = 4; i < 8; ++i) perms[static_cast<size_t>(i)] = '\xFF';
    perms[8] = encryptMetadata ? 'T' : 'F';
    perms.replace(9, 3, "adb");
    perms.replace(12, 4, RandomBytes(4));
    std::optional<std::string> sealed = crypto::Aes256Block(fileKey, perms, true);
    if (!oe || !sealed) return std::nullopt;
    values.userKey = std::move(*ue);
    values.ownerKey = std::move(*oe);
    values.perms = std::move(*sealed);
    return values;
}

std::optional<std::string> AuthenticateAes256User(std::string_view password,
                                                  const Aes256Values& values, int revision) {
    return Authenticate(password, values.user, values.userKey, {}, revision);
}

std::optional<std::string> AuthenticateAes256Owner(std::string_view password,
                                                   const Aes256Values& values, int revision) {
    if (values.user.size() < 48) return std::nullopt;
    // The owner hash is bound to only the first 48 bytes of "U", as it was when the values were
    // built.
    return Authenticate(password, values.owner, values.ownerKey,
                        std::string_view(values.user).substr(0, 48), revision);
}

bool PermsMatch(std::string_view fileKey, std::string_view perms, std::int32_t permissions) {
    if (perms.size() < 16) return false;
    std::optional<std::string> plain = crypto::Aes256Block(fileKey, perms.substr(0, 16), false);
    if (!plain || plain->compare(9, 3, "adb") != 0) return false;
    std::uint32_t p = 0;
    // Bytes 3 down to 0 rebuild P little-endian; byte 8, the metadata flag, is not compared.
    for (int i = 3; i >= 0; --i)
        p = (p << 8) | static_cast<unsigned char>((*plain)[static_cast<size_t>(i)]);
    return p == static_cast<std::uint32_t>(permissions);
}

}  // namespace pdf
