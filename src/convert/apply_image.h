// Image preparation for the build: one image file in, the bytes to embed and their type code out,
// after the edits chosen in the settings and the output profile (resolution limit, JPEG quality).
#pragma once

#include <QIODevice>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace picadex {

class TImagetoPdfSettings;
class TSecuritySet;

// The per-call choices; the output profile's values come from the conversion settings.
struct TPrepareOptions {
    bool SmallOutput = false;  // hOutputtype other than "High Quality Output"
    bool FlipHorizontal = false;
    bool FlipVertical = false;
    bool Grayscale = false;
    bool Negative = false;
    bool ConvertBW = false;
    int Threshold = 0;       // outside 0..255: the automatic threshold
    bool ExifRotate = true;  // photos stand as their orientation says, not as stored

    static TPrepareOptions FromSettings(const TImagetoPdfSettings& settings,
                                        const TSecuritySet& application);
};

struct TPreparedImage {
    std::unique_ptr<QIODevice> Stream;  // open read-only, at its start; the caller owns it
    int TypeCode = 0;
    // True when the stream holds new bytes; false when it reads the image file unchanged, so
    // the file itself may be embedded.
    bool Changed = false;
    // How the stream's pixels stand against the upright picture (1 to 8, as the Exif tag): the
    // drawing turns them. New bytes never state an orientation of their own.
    int Orientation = 1;
    std::vector<std::string> Warnings;
};

class TApplyImage {
  public:
    // Photos are turned upright first (or their orientation is dropped) when they are decoded;
    // a file handed over as it is, or a JPEG re-encoded directly, keeps its pixels as stored and
    // reports its orientation instead. Edits run in a fixed order: flips, negative, black and
    // white, grey, resolution limit, JPEG quality. Keeps no state between calls. Throws
    // imaging::ImageError when the file cannot be read, decoded or encoded.
    static TPreparedImage PrepareImage(const QString& path, const TImagetoPdfSettings& settings,
                                       const TPrepareOptions& options);

    static TPreparedImage PrepareImage(const QString& path, const TImagetoPdfSettings& settings,
                                       bool smallOutput, bool flipHorizontal, bool flipVertical,
                                       bool grayscale, bool negative, bool convertBW,
                                       int threshold);
};

}  // namespace picadex
