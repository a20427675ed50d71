/*
 * Prepares an AES-256 password in four steps. UTF-8 is converted to UTF-16. ICU's SASLprep profile
 * then maps, normalises and checks it. The result is converted back to UTF-8 and cut to the
 * handler's byte limit. Each intermediate buffer is wiped once used, on failure paths too.
 */
#include "pdf/sasl_prep.h"

#include <unicode/usprep.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

#include "pdf/security_password.h"

namespace pdf {
namespace {

using Profile = std::unique_ptr<UStringPrepProfile, decltype(&usprep_close)>;

// UTF-16 from UTF-8; nullopt for malformed input.
std::optional<std::vector<UChar>> ToUtf16(std::string_view utf8) {
    // Input over 4096 bytes is refused, which also keeps every size well inside int32_t.
    if (utf8.size() > 4096) return std::nullopt;
    // UTF-8 never yields more UTF-16 units than it has bytes; the extra slot leaves room for the
    // terminator.
    std::vector<UChar> out(utf8.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::optional<std::string> ToUtf8(const std::vector<UChar>& utf16) {
    // Each UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair takes two units and
    // yields four bytes.
    std::string out(utf16.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(),
                static_cast<int32_t>(utf16.size()), &status);
    if (U_FAILURE(status)) {
        Wipe(out);
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Cut to the byte limit as the handler defines it: by bytes, even inside a character, so other
// readers derive the same key.
void Truncate(std::string& utf8) {
    if (utf8.size() <= kMaxUnicodePasswordBytes) return;
    WipeMemory(utf8.data() + kMaxUnicodePasswordBytes, utf8.size() - kMaxUnicodePasswordBytes);
    utf8.resize(kMaxUnicodePasswordBytes);
}

}  // namespace

std::optional<std::string> SaslPrepPassword(std::string_view utf8, bool stored) {
    // An empty password prepares to an empty string, not to a failure.
    if (utf8.empty()) return std::string();
    std::optional<std::vector<UChar>> input = ToUtf16(utf8);
    if (!input) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    Profile profile(usprep_openByType(USPREP_RFC4013_SASLPREP, &status), &usprep_close);
    if (U_FAILURE(status) || !profile) return std::nullopt;
    // Mapping and NFKC can lengthen the text: a few characters more than it held.
    std::vector<UChar> prepared(input->size() * 4 + 16);
    status = U_ZERO_ERROR;
    // A stored password uses USPREP_DEFAULT, which refuses unassigned code points; a tested one
    // allows them. A result longer than the buffer makes ICU report a failure status, so the
    // password is refused.
    const int32_t length =
        usprep_prepare(profile.get(), input->data(), static_cast<int32_t>(input->size()),
                       prepared.data(), static_cast<int32_t>(prepared.size()),
                       stored ? USPREP_DEFAULT : USPREP_ALLOW_UNASSIGNED, nullptr, &status);
    // The input copy is wiped as soon as ICU has read it.
    WipeMemory(input->data(), input->size() * sizeof(UChar));
    if (U_FAILURE(status) || length < 0) {
        WipeMemory(prepared.data(), prepared.size() * sizeof(UChar));
        return std::nullopt;
    }
    prepared.resize(static_cast<std::size_t>(length));
    std::optional<std::string> out = ToUtf8(prepared);
    WipeMemory(prepared.data(), prepared.size() * sizeof(UChar));
    // Truncation comes last, after the conversion back, so the cut falls on UTF-8 bytes as the
    // limit requires.
    if (out) Truncate(*out);
    return out;
}

}  // namespace pdf
