// MD5 message digest (RFC 1321): resource names, file keys and the standard security handler.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pdf {

class Md5 {
  public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    void Update(std::string_view bytes);
    Digest Finish();

    static Digest Of(std::string_view bytes);
    static std::string HexOf(std::string_view bytes);  // lower-case hexadecimal

  private:
    void Transform(const std::uint8_t* block);

    std::array<std::uint32_t, 4> state_;
    std::uint64_t length_ = 0;
    std::array<std::uint8_t, 64> buffer_{};
};

}  // namespace pdf
