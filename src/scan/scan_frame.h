// One scanned page as it came from the device, and its reading from an open SANE handle.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "scan/scan_limits.h"

namespace picadex::scan {

// Rows are packed without padding: (width * channels * depth + 7) / 8 bytes each. 1-bit
// samples are 1 for black (as SANE and PBM have it); 16-bit samples are reduced to 8.
struct TScanFrame {
    int width = 0;
    int height = 0;
    int channels = 1;  // 1 grey, 3 RGB
    int depth = 8;     // 1 or 8
    std::vector<uint8_t> pixels;
    int64_t rowBytes() const { return (int64_t{width} * channels * depth + 7) / 8; }
};

struct TReadControl {
    const std::atomic<bool>* stop = nullptr;
    std::function<void(int percent)> progress;
    TScanLimits limits;
};

enum class TReadResult { Page, NoDocuments, Stopped };

// Starts the device and reads every frame of one page (three for a three-pass colour scan).
// Throws TScanError naming `device`; `handle` is a SANE_Handle. On Stopped the scan was
// cancelled; the caller still ends the batch.
TReadResult ReadPage(void* handle, const QString& device, const TReadControl& control,
                     TScanFrame& page);

}  // namespace picadex::scan
