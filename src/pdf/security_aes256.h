// The AES-256 standard security handler (revisions 5 and 6): password hash, "U", "UE", "O",
// "OE", "Perms" and the password tests that recover the file key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pdf {

// Passwords here are SASLprep-ed UTF-8, at most 127 bytes. `userKey` is the 48-byte "U" when
// the owner password is hashed, empty for the user password.
std::string HashPassword(std::string_view password, std::string_view salt, std::string_view userKey,
                         int revision);

struct Aes256Values {
    std::string owner;     // "O", 48 bytes
    std::string user;      // "U", 48 bytes
    std::string ownerKey;  // "OE", 32 bytes
    std::string userKey;   // "UE", 32 bytes
    std::string perms;     // "Perms", 16 bytes
};

// The dictionary values protecting a 32-byte file key (revision 6); nullopt when libcrypto fails.
std::optional<Aes256Values> ComputeAes256Values(std::string_view ownerPassword,
                                                std::string_view userPassword,
                                                std::string_view fileKey, std::int32_t permissions,
                                                bool encryptMetadata);

// The file key when `password` is the user (or owner) password of the values, nullopt otherwise.
std::optional<std::string> AuthenticateAes256User(std::string_view password,
                                                  const Aes256Values& values, int revision);
std::optional<std::string> AuthenticateAes256Owner(std::string_view password,
                                                   const Aes256Values& values, int revision);

// True when "Perms" decrypts under the file key to the permissions it should hold.
bool PermsMatch(std::string_view fileKey, std::string_view perms, std::int32_t permissions);

}  // namespace pdf
