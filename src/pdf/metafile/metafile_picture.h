// A metafile as a picture: its kind, its size, and playing its records onto a canvas.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pdf/metafile/emf_reader.h"
#include "pdf/metafile/gdi_player.h"
#include "pdf/metafile/metafile_canvas.h"
#include "pdf/metafile/metafile_limits.h"
#include "pdf/metafile/wmf_reader.h"

namespace pdf {

enum class MetafileKind { None, Wmf, Emf };

// What the first bytes say: an enhanced metafile, a Windows metafile (placeable or plain).
MetafileKind DetectMetafile(std::span<const std::uint8_t> head);

struct MetafilePicture {
    MetafileKind kind = MetafileKind::None;
    std::string error;  // why the file cannot be drawn, when kind is None
    // The size at 96 pixels an inch, at least 1 x 1.
    int pixelWidth = 0, pixelHeight = 0;
    // The picture space: y up, the longer side 1000 units.
    double width = 0, height = 0;
    GdiSetup setup;
    EmfHeader emf;
    WmfHeader wmf;
};

// Reads the headers and decides the picture's size: the frame of an enhanced metafile (else its
// bounds), the box of a placeable metafile, else the first window, else what the records draw.
MetafilePicture OpenMetafile(std::span<const std::uint8_t> file, const MetafileLimits& limits = {});

// Plays the records onto the canvas in the picture space.
MetafilePlayReport PlayMetafile(std::span<const std::uint8_t> file, const MetafilePicture& picture,
                                MetafileCanvas& canvas, const MetafileLimits& limits = {});

}  // namespace pdf
