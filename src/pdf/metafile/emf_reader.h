// Enhanced metafiles: the header and the records, each checked against its own size before it
// reaches the device context.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pdf/metafile/gdi_player.h"

namespace pdf {

struct EmfHeader {
    GdiRect bounds;  // device units, inclusive
    GdiRect frame;   // 0.01 mm, inclusive
    std::uint32_t handles = 0;
    double deviceWidth = 0, deviceHeight = 0;  // reference device in pixels
    double deviceWidthMm = 0, deviceHeightMm = 0;
};

// The header record; nullopt with `error` set when the file does not start with one.
std::optional<EmfHeader> ReadEmfHeader(std::span<const std::uint8_t> file, std::string& error);

struct MetafilePlayReport {
    std::uint32_t records = 0;  // records read, the header and end record included
    bool damaged = false;       // reading stopped at a record that does not fit the file
};

// Plays every record after the header; stops at the end record, at damage or at the record
// limit.
MetafilePlayReport PlayEmf(std::span<const std::uint8_t> file, GdiPlayer& player);

}  // namespace pdf
