// The RC4 (ARCFOUR) stream cipher of the standard security handler.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf {

class Rc4 {
  public:
    // Keys of 1 to 256 bytes; an empty key is treated as a single zero byte.
    explicit Rc4(std::string_view key);
    ~Rc4();
    Rc4(const Rc4&) = delete;
    Rc4& operator=(const Rc4&) = delete;

    // Encrypts or decrypts in place (the cipher is its own inverse).
    void Apply(std::string& bytes);

    // One-shot helper: `bytes` run through a fresh cipher under `key`.
    static std::string Crypt(std::string_view key, std::string_view bytes);

  private:
    std::array<std::uint8_t, 256> state_{};
    std::uint8_t i_ = 0;
    std::uint8_t j_ = 0;
};

}  // namespace pdf
