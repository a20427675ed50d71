// The standard security handler's algorithms: file key, "O", "U", password tests and per-object
// keys for revisions 2 to 4 (MD5 based), and the password tests of revisions 5 and 6.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pdf {

struct StandardHandlerParams {
    int revision = 2;               // "R": 2 to 6
    int keyBytes = 5;               // n, "Length" / 8
    std::string owner;              // "O", 32 bytes (48 from revision 5)
    std::string user;               // "U", 32 bytes (48 from revision 5)
    std::int32_t permissions = -4;  // "P"
    std::string fileId;             // first string of the trailer's "ID"
    bool encryptMetadata = true;    // "EncryptMetadata" (revision 4 and later)
    std::string ownerKey;           // "OE", revisions 5 and 6
    std::string userKey;            // "UE", revisions 5 and 6
};

// Passwords here are PDFDocEncoding bytes up to revision 4, SASLprep-ed UTF-8 from revision 5.

// The password cut to 32 bytes and padded with the standard padding string.
std::string PadPassword(std::string_view password);
// "O" from the owner password (the user password when the owner password is empty).
std::string ComputeOwnerValue(std::string_view ownerPassword, std::string_view userPassword,
                              int revision, int keyBytes);
// The file key from a user password and the dictionary's values.
std::string ComputeFileKey(std::string_view userPassword, const StandardHandlerParams& params);
// "U" for a file key.
std::string ComputeUserValue(std::string_view fileKey, const StandardHandlerParams& params);
// The file key when `password` is the user password, nullopt otherwise (every revision).
std::optional<std::string> AuthenticateUser(std::string_view password,
                                            const StandardHandlerParams& params);
// The file key when `password` is the owner password, nullopt otherwise.
std::optional<std::string> AuthenticateOwner(std::string_view password,
                                             const StandardHandlerParams& params);
// The key that encrypts the strings and streams of one object under RC4, or with `aesSalt`
// under AES-128 (AESV2).
std::string ObjectKey(std::string_view fileKey, std::int32_t number, std::int32_t generation,
                      bool aesSalt = false);

}  // namespace pdf
