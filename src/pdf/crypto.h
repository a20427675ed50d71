// AES, SHA-2 digests and random bytes from libcrypto, for the standard security handler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdf::crypto {

std::string Sha256(std::string_view bytes);
std::string Sha384(std::string_view bytes);
std::string Sha512(std::string_view bytes);

// AES in CBC mode with a 16- or 32-byte key and a 16-byte IV. With `pad` the plain text gets
// PKCS#7 padding; without it its length must be a multiple of 16. Nullopt when libcrypto fails
// or the sizes do not fit.
std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv,
                                         std::string_view plain, bool pad);

// Why decrypting did not give clean plain text.
enum class AesFault {
    kNone,
    kRagged,      // not a whole number of blocks: the broken tail was dropped
    kBadPadding,  // the last block holds no valid padding: nothing was removed
    kFailed,      // key or IV of the wrong size, or libcrypto failed
};

struct AesPlain {
    std::string bytes;
    AesFault fault = AesFault::kNone;
};

// The inverse of AesCbcEncrypt. Only whole blocks are decrypted; with `pad` the padding is
// checked and removed.
AesPlain AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher,
                       bool pad);

// One AES block under a 32-byte key, no chaining (ECB).
std::optional<std::string> Aes256Block(std::string_view key, std::string_view block, bool encrypt);

// Bytes from libcrypto's random generator; false when it could not give them.
bool FillRandom(std::string& bytes);

}  // namespace pdf::crypto
