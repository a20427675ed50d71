// Password bytes for the standard security handler: UTF-8 to PDFDocEncoding, and wiping secrets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pdf {

// Overwrites memory with zeros in a way the optimiser keeps.
void WipeMemory(void* data, std::size_t size);
// Zeros the string's bytes, then empties it.
void Wipe(std::string& secret);

// A UTF-8 password as PDFDocEncoding bytes; nullopt when the text is not valid UTF-8 or holds a
// character PDFDocEncoding cannot represent (it is refused, never replaced).
std::optional<std::string> PasswordToPdfDoc(std::string_view utf8);

// Holds a secret and wipes it when it goes out of scope.
class SecretString {
  public:
    SecretString() = default;
    explicit SecretString(std::string bytes) : bytes_(std::move(bytes)) {}
    ~SecretString() { Wipe(bytes_); }
    SecretString(const SecretString&) = delete;
    SecretString& operator=(const SecretString&) = delete;
    std::string& bytes() { return bytes_; }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

}  // namespace pdf
