// The standard security handler's algorithms for RC4 revisions 2 and 3: file key, "O", "U",
// password tests and per-object keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pdf {

struct StandardHandlerParams {
    int revision = 2;               // "R": 2 or 3
    int keyBytes = 5;               // n, "Length" / 8
    std::string owner;              // "O", 32 bytes
    std::string user;               // "U", 32 bytes
    std::int32_t permissions = -4;  // "P"
    std::string fileId;             // first string of the trailer's "ID"
};

// Passwords here are PDFDocEncoding bytes.

// The password cut to 32 bytes and padded with the standard padding string.
std::string PadPassword(std::string_view password);
// "O" from the owner password (the user password when the owner password is empty).
std::string ComputeOwnerValue(std::string_view ownerPassword, std::string_view userPassword,
                              int revision, int keyBytes);
// The file key from a user password and the dictionary's values.
std::string ComputeFileKey(std::string_view userPassword, const StandardHandlerParams& params);
// "U" for a file key.
std::string ComputeUserValue(std::string_view fileKey, const StandardHandlerParams& params);
// The file key when `password` is the user password, nullopt otherwise.
std::optional<std::string> AuthenticateUser(std::string_view password,
                                            const StandardHandlerParams& params);
// The file key when `password` is the owner password, nullopt otherwise.
std::optional<std::string> AuthenticateOwner(std::string_view password,
                                             const StandardHandlerParams& params);
// The key that encrypts the strings and streams of one object.
std::string ObjectKey(std::string_view fileKey, std::int32_t number, std::int32_t generation);

}  // namespace pdf
