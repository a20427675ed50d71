// Windows metafiles, with or without the placeable header: the headers and the records, each
// checked against its own size before it reaches the device context.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pdf/metafile/emf_reader.h"
#include "pdf/metafile/gdi_player.h"

namespace pdf {

struct WmfHeader {
    bool placeable = false;
    GdiRect box;                     // placeable: the picture in logical units
    std::uint16_t unitsPerInch = 0;  // placeable: logical units an inch
    std::uint16_t objects = 0;       // object table size
    std::size_t recordsAt = 0;       // where the first record starts
    // The first window origin and extent records, for files without a placeable header.
    std::optional<MfPoint> windowOrg, windowExt;
};

// The headers; nullopt with `error` set when the file is not a Windows metafile.
std::optional<WmfHeader> ReadWmfHeader(std::span<const std::uint8_t> file, std::string& error);

// Fills the header's window from the first window origin and extent records.
void FindWmfWindow(std::span<const std::uint8_t> file, WmfHeader& header, std::uint32_t limit);

// Plays every record; stops at the end record, at damage or at the record limit. Objects take
// the lowest free slot of the table, and the arguments of a record come in reverse order (y
// before x).
MetafilePlayReport PlayWmf(std::span<const std::uint8_t> file, const WmfHeader& header,
                           GdiPlayer& player);

}  // namespace pdf
