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
    int Threshold = 0;  // outside 0..255: the automatic threshold

    static TPrepareOptions FromSettings(const TImagetoPdfSettings& settings,
                                        const TSecuritySet& application);
};

struct TPreparedImage {
    std::unique_ptr<QIODevice> Stream;  // open read-only, at its start; the caller owns it
    int TypeCode = 0;
    // True when the stream holds new bytes; false when it reads the image file unchanged, so
    // the file itself may be embedded.
    bool Changed = false;
    std::vector<std::string> Warnings;
};

class TApplyImage {
  public:
    // Edits run in a fixed order: flips, negative, black and white, grey, resolution limit,
    // JPEG quality. Keeps no state between calls. Throws imaging::ImageError when the file
    // cannot be read, decoded or encoded.
    static TPreparedImage PrepareImage(const QString& path, const TImagetoPdfSettings& settings,
                                       const TPrepareOptions& options);

    static TPreparedImage PrepareImage(const QString& path, const TImagetoPdfSettings& settings,
                                       bool smallOutput, bool flipHorizontal, bool flipVertical,
                                       bool grayscale, bool negative, bool convertBW,
                                       int threshold);
};

}  // namespace picadex
