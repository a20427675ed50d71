// Passwords of the AES-256 security handler: UTF-8 prepared by the SASLprep profile of
// stringprep (mapping, NFKC, prohibited characters, bidirectional rules), cut to 127 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdf {

// The longest password the AES-256 handler uses, in bytes.
constexpr std::size_t kMaxUnicodePasswordBytes = 127;

// The prepared password; nullopt when the text is not valid UTF-8 or SASLprep prohibits it.
// `stored` is for a password being set: then unassigned code points are refused too; a
// password being tested may hold them.
std::optional<std::string> SaslPrepPassword(std::string_view utf8, bool stored);

}  // namespace pdf
