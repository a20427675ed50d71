/*
 * Reads the pixel size a PNM, PAM or PNG header states, straight from the file bytes and without
 * decoding anything. Tokens walks the PNM text header word by word, skipping comments, and Number
 * accepts plain digits only. The PNG size comes from fixed offsets of the IHDR chunk. A header
 * that is not in the expected shape gives an empty optional.
 */
#include "imaging/internal/header_size.h"

#include <cctype>
#include <string>

namespace picadex::imaging::internal {

namespace {

class Tokens {
  public:
    explicit Tokens(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // The next whitespace-separated word, skipping "#" comments; empty at the end.
    std::string next() {
        while (pos_ < bytes_.size()) {
            const auto c = static_cast<unsigned char>(bytes_[pos_]);
            // A comment runs to the end of its line, and the newline is then skipped as
            // whitespace.
            if (c == '#') {
                while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r') ++pos_;
            } else if (std::isspace(c)) {
                ++pos_;
            } else {
                break;
            }
        }
        std::string word;
        // A word ends at whitespace or at 32 characters; a longer run continues in the next call.
        while (pos_ < bytes_.size() && !std::isspace(static_cast<unsigned char>(bytes_[pos_])) &&
               word.size() < 32) {
            word.push_back(static_cast<char>(bytes_[pos_++]));
        }
        return word;
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

std::optional<uint64_t> Number(const std::string& word) {
    // At most 12 digits, so the value stays below 10^12 and cannot overflow. Signs and any other
    // non-digit give empty.
    if (word.empty() || word.size() > 12) return std::nullopt;
    uint64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    return v;
}

}  // namespace

std::optional<PixelSize> PnmSize(std::span<const uint8_t> bytes) {
    Tokens in(bytes);
    const std::string magic = in.next();
    if (magic.size() != 2 || magic[0] != 'P' || magic[1] < '1' || magic[1] > '7') {
        return std::nullopt;
    }
    if (magic[1] != '7') {
        const auto w = Number(in.next());
        const auto h = Number(in.next());
        if (!w || !h) return std::nullopt;
        return std::make_pair(*w, *h);
    }
    std::optional<uint64_t> w, h;
    // The value of any other key is read as a key and ignored, so such a pair uses two of the 64
    // steps. A later WIDTH or HEIGHT replaces an earlier one.
    for (int i = 0; i < 64; ++i) {  // PAM: "WIDTH n", "HEIGHT n", ... "ENDHDR"
        const std::string key = in.next();
        if (key.empty() || key == "ENDHDR") break;
        if (key == "WIDTH") w = Number(in.next());
        if (key == "HEIGHT") h = Number(in.next());
    }
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

std::optional<PixelSize> PngSize(std::span<const uint8_t> bytes) {
    // Signature (8), IHDR length (4) and type (4), then width and height big-endian.
    if (bytes.size() < 24 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' ||
        bytes[15] != 'R') {
        return std::nullopt;
    }
    auto be32 = [&](size_t at) {
        return uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16 |
               uint64_t{bytes[at + 2]} << 8 | uint64_t{bytes[at + 3]};
    };
    return PixelSize{be32(16), be32(20)};
}

}  // namespace picadex::imaging::internal
