/*
 * Implements RC4: the constructor runs the key schedule once, and Apply then draws a keystream.
 * The position i_ and j_ carries over between calls, so two Apply calls equal one call over the
 * joined bytes. The destructor wipes the state.
 */
#include "pdf/rc4.h"

#include <utility>

#include "pdf/security_password.h"

namespace pdf {

Rc4::Rc4(std::string_view key) {
    for (int n = 0; n < 256; ++n)
        state_[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(n);
    // An empty key takes length 1 and a zero byte, so n % length never divides by zero. Keys
    // longer than 256 bytes use only their first 256.
    const std::size_t length = key.empty() ? 1 : std::min<std::size_t>(key.size(), 256);
    std::uint8_t j = 0;
    for (std::size_t n = 0; n < 256; ++n) {
        const auto k = key.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(key[n % length]);
        j = static_cast<std::uint8_t>(j + state_[n] + k);
        std::swap(state_[n], state_[j]);
    }
}

Rc4::~Rc4() {
    WipeMemory(state_.data(), state_.size());
}

void Rc4::Apply(std::string& bytes) {
    for (char& c : bytes) {
        i_ = static_cast<std::uint8_t>(i_ + 1);
        j_ = static_cast<std::uint8_t>(j_ + state_[i_]);
        std::swap(state_[i_], state_[j_]);
        const std::uint8_t k = state_[static_cast<std::uint8_t>(state_[i_] + state_[j_])];
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ k);
    }
}

std::string Rc4::Crypt(std::string_view key, std::string_view bytes) {
    std::string out(bytes);
    Rc4 cipher(key);
    cipher.Apply(out);
    return out;
}

}  // namespace pdf
