// Crypt filters of the standard security handler: which cipher protects strings and streams,
// the key of one object, and the bytes run through it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pdf {

class TPDFDictionary;

enum class CryptMethod { kIdentity, kRc4, kAesV2, kAesV3 };

// How a document's objects are protected: the default filters and the named ones.
struct CryptSetup {
    CryptMethod strings = CryptMethod::kRc4;
    CryptMethod streams = CryptMethod::kRc4;
    // The dictionary's "CF" entries by name; "Identity" is always there.
    std::map<std::string, CryptMethod, std::less<>> named{{"Identity", CryptMethod::kIdentity}};
    bool encryptMetadata = true;

    // The filter a name stands for; an unknown name protects like the stream default.
    CryptMethod Named(std::string_view name) const;
    // The method for a stream: none for an unencrypted metadata stream, the one its own "Crypt"
    // filter names, else the default. Sets `ownFilter` when the stream names one.
    CryptMethod ForStream(const TPDFDictionary& dictionary, bool& ownFilter) const;
};

// The key one object's data is run through under `method` (empty for Identity).
std::string ObjectKeyFor(CryptMethod method, std::string_view fileKey, std::int32_t number,
                         std::int32_t generation);

// RC4 over the whole data; AES with PKCS#7 padding and a fresh random IV in front. Empty
// optional when the cipher failed.
std::optional<std::string> EncryptBytes(CryptMethod method, std::string_view key,
                                        std::string_view plain);

// What decrypting found. Data that is damaged is handed back as well as it could be read.
enum class DecryptFault { kNone, kShort, kRagged, kBadPadding, kFailed };

struct DecryptedBytes {
    std::string bytes;
    DecryptFault fault = DecryptFault::kNone;
};

DecryptedBytes DecryptBytes(CryptMethod method, std::string_view key, std::string_view cipher);

// Removes a leading "Crypt" filter (and its parameters) from a stream dictionary whose data has
// been decrypted.
void RemoveCryptFilter(TPDFDictionary& dictionary);

}  // namespace pdf
