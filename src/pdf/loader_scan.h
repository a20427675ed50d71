// Small bounded scanners over a loaded file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pdf {

inline bool IsPdfWhitespace(char c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// Skips white space from `position`, but never more than `limit` bytes; returns the new position.
inline std::size_t SkipPdfWhitespace(std::string_view text, std::size_t position,
                                     std::size_t limit = std::string_view::npos) {
    const std::size_t end =
        limit >= text.size() - std::min(position, text.size()) ? text.size() : position + limit;
    while (position < end && IsPdfWhitespace(text[position])) ++position;
    return position;
}

// Reads an unsigned decimal number of at most 19 digits at `position` and advances past it.
inline std::optional<std::uint64_t> ReadUnsigned(std::string_view text, std::size_t& position) {
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        if (++digits > 19) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(text[position] - '0');
        ++position;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

// Finds `needle` in text[from, from + window); npos when absent.
inline std::size_t FindWithin(std::string_view text, std::string_view needle, std::size_t from,
                              std::size_t window) {
    if (from >= text.size()) return std::string_view::npos;
    const std::string_view part = text.substr(from, window);
    const std::size_t found = part.find(needle);
    return found == std::string_view::npos ? found : from + found;
}

}  // namespace pdf
