/*
 * Reads one page from an open SANE handle into a TScanFrame. ReadPage first checks the backend's
 * estimate against the limits. For each frame it then starts the device, validates the announced
 * parameters with CheckParameters, reads 64 KiB chunks bounded by the limits, and packs the whole
 * rows with PackRows. A grey or RGB frame ends the page at once. Red, green and blue frames of a
 * three-pass scan are kept as planes and interleaved into one RGB page after the last frame. The
 * stop flag is polled before each start and between reads.
 */
#include "scan/scan_frame.h"

#include <sane/sane.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "scan/scan_error.h"

namespace picadex::scan {

namespace {

// Each sane_read asks for at most 64 KiB, and the same number bounds the length a backend may
// report.
constexpr SANE_Int kReadChunk = 64 * 1024;

bool Stopped(const TReadControl& control) {
    return control.stop && control.stop->load();
}

void Refuse(const QString& device, const QString& why) {
    throw TScanError(device, QStringLiteral("the scanner's page cannot be taken"), why);
}

// The size limits alone: before the start a backend may only estimate its format.
void CheckSize(const SANE_Parameters& p, const QString& device, const TScanLimits& limits) {
    // A height of -1 (unknown) never exceeds a limit, and the products below skip non-positive
    // values for the same reason.
    if (p.pixels_per_line > limits.MaxWidth) {
        Refuse(device,
               QStringLiteral("a width of %1 pixels is out of range").arg(p.pixels_per_line));
    }
    if (p.lines > limits.MaxHeight) {
        Refuse(device, QStringLiteral("a height of %1 lines is out of range").arg(p.lines));
    }
    if (p.lines > 0 && p.pixels_per_line > 0 &&
        int64_t{p.lines} * p.pixels_per_line > limits.MaxPixels) {
        Refuse(device,
               QStringLiteral("%1 x %2 pixels are too many").arg(p.pixels_per_line).arg(p.lines));
    }
    // The bytes bound the buffer ReadPage fills, so row padding counts: 1000 lines of 6000 bytes
    // give 6,000,000 bytes against MaxBytes.
    if (p.lines > 0 && p.bytes_per_line > 0 &&
        int64_t{p.lines} * p.bytes_per_line > limits.MaxBytes) {
        Refuse(device, QStringLiteral("it would take %1 bytes, more than the %2 allowed")
                           .arg(int64_t{p.lines} * p.bytes_per_line)
                           .arg(limits.MaxBytes));
    }
}

// Checks what the backend announces once started, before any data is read.
void CheckParameters(const SANE_Parameters& p, const QString& device, const TScanLimits& limits) {
    const auto refuse = [&](const QString& why) { Refuse(device, why); };
    // Grey, RGB, and the separate red, green and blue frames of a three-pass scan are accepted.
    const bool rgb = p.format == SANE_FRAME_RGB;
    if (p.format != SANE_FRAME_GRAY && !rgb && p.format != SANE_FRAME_RED &&
        p.format != SANE_FRAME_GREEN && p.format != SANE_FRAME_BLUE) {
        refuse(QStringLiteral("frame format %1 is not supported").arg(p.format));
    }
    // 1-bit samples are allowed only for grey line art; every other format needs 8 or 16.
    if (p.depth != 8 && p.depth != 16 && !(p.depth == 1 && p.format == SANE_FRAME_GRAY)) {
        refuse(QStringLiteral("%1 bits per sample are not supported").arg(p.depth));
    }
    if (p.pixels_per_line <= 0) {
        refuse(QStringLiteral("a width of %1 pixels is out of range").arg(p.pixels_per_line));
    }
    // -1 is SANE's unknown height, as from a hand scanner; the page then ends at EOF.
    if (p.lines == 0 || p.lines < -1) {
        refuse(QStringLiteral("a height of %1 lines is out of range").arg(p.lines));
    }
    // The bytes a row needs without padding, rounded up: 1000 RGB pixels at 16 bits need 6000, and
    // 1000 grey pixels at 1 bit need 125. Up to 4096 padding bytes are tolerated.
    const int64_t needed = (int64_t{p.pixels_per_line} * (rgb ? 3 : 1) * p.depth + 7) / 8;
    if (p.bytes_per_line < needed || p.bytes_per_line > needed + 4096) {
        refuse(QStringLiteral("%1 bytes per line do not fit %2 pixels")
                   .arg(p.bytes_per_line)
                   .arg(p.pixels_per_line));
    }
    CheckSize(p, device, limits);
}

// The rows without their padding, 16-bit samples reduced to their high byte.
std::vector<uint8_t> PackRows(const std::vector<uint8_t>& raw, const SANE_Parameters& p, int rows) {
    // Each output row keeps one byte per sample, or packed bits at depth 1, and drops the
    // backend's row padding; raw must hold `rows` whole rows.
    const int samples = p.pixels_per_line * (p.format == SANE_FRAME_RGB ? 3 : 1);
    const int64_t outRow = p.depth == 1 ? (int64_t{samples} + 7) / 8 : samples;
    std::vector<uint8_t> packed(static_cast<size_t>(outRow * rows));
    for (int row = 0; row < rows; ++row) {
        const uint8_t* in = raw.data() + int64_t{row} * p.bytes_per_line;
        uint8_t* out = packed.data() + int64_t{row} * outRow;
        if (p.depth == 16) {
            for (int i = 0; i < samples; ++i) {
                uint16_t sample = 0;
                std::memcpy(&sample, in + 2 * i, 2);  // native byte order, as SANE sends it
                // The high byte is kept: 0xABCD becomes 0xAB.
                out[i] = static_cast<uint8_t>(sample >> 8);
            }
        } else {
            std::memcpy(out, in, static_cast<size_t>(outRow));
        }
    }
    return packed;
}

}  // namespace

TReadResult ReadPage(void* h, const QString& device, const TReadControl& control,
                     TScanFrame& page) {
    auto* handle = static_cast<SANE_Handle>(h);
    // The frame is cleared first, so nothing from an earlier call remains in it.
    page = {};
    std::array<std::vector<uint8_t>, 3> planes;  // red, green, blue of a three-pass scan
    std::vector<uint8_t> raw;
    for (int pass = 0;; ++pass) {
        // A fourth frame means the backend never set last_frame on its colour frames.
        if (pass >= 3) {
            throw TScanError(device, QStringLiteral("the scanner's page cannot be taken"),
                             QStringLiteral("more than three frames"));
        }
        // Before each start the flag is honoured at once; once a frame has started, only after
        // data arrives (see below).
        if (Stopped(control)) {
            sane_cancel(handle);
            return TReadResult::Stopped;
        }
        // What the backend expects before it starts: a page it could never deliver within the
        // limits is refused without starting the device.
        if (pass == 0) {
            SANE_Parameters expected{};
            // A failed estimate is not an error, because the full check follows after the start.
            if (sane_get_parameters(handle, &expected) == SANE_STATUS_GOOD) {
                CheckSize(expected, device, control.limits);
            }
        }
        SANE_Status status = sane_start(handle);
        // An empty feeder counts as no documents only on the first frame; on a later frame it
        // falls through to an error.
        if (status == SANE_STATUS_NO_DOCS && pass == 0) return TReadResult::NoDocuments;
        // A cancel reported by the backend ends the read as a stop, with no further sane_cancel.
        if (status == SANE_STATUS_CANCELLED) return TReadResult::Stopped;
        if (status != SANE_STATUS_GOOD) {
            throw TScanError(device, QStringLiteral("the scan did not start"), SaneReason(status));
        }
        SANE_Parameters p{};
        status = sane_get_parameters(handle, &p);
        if (status != SANE_STATUS_GOOD) {
            throw TScanError(device, QStringLiteral("the page's size is unknown"),
                             SaneReason(status));
        }
        CheckParameters(p, device, control.limits);
        const bool single = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB;
        // Later colour frames must match the first frame's width, because the planes are
        // interleaved by index.
        if (!single && pass > 0 && (p.pixels_per_line != page.width || p.depth == 1)) {
            throw TScanError(device, QStringLiteral("the scanner's page cannot be taken"),
                             QStringLiteral("its colour frames differ in size"));
        }

        raw.clear();
        // The value is -1 when the height is unknown; reading is then bounded only by MaxBytes,
        // and no progress is reported.
        const int64_t expected = p.lines > 0 ? int64_t{p.lines} * p.bytes_per_line : -1;
        if (expected > 0) raw.reserve(static_cast<size_t>(expected));
        std::vector<uint8_t> chunk(kReadChunk);
        int lastPercent = -1;
        for (;;) {
            // A stop is honoured once data flows: backends that read in a thread of their own
            // kill it on sane_cancel, and one killed while it is still starting can leave a C
            // library lock taken for good.
            if (!raw.empty() && Stopped(control)) {
                sane_cancel(handle);
                return TReadResult::Stopped;
            }
            SANE_Int length = 0;
            status = sane_read(handle, chunk.data(), kReadChunk, &length);
            if (status == SANE_STATUS_EOF) break;
            if (status == SANE_STATUS_CANCELLED) return TReadResult::Stopped;
            if (status != SANE_STATUS_GOOD) {
                throw TScanError(device, QStringLiteral("reading the page failed"),
                                 SaneReason(status));
            }
            // A length outside 0..kReadChunk would not fit chunk, so it is refused.
            if (length < 0 || length > kReadChunk) {
                throw TScanError(device, QStringLiteral("reading the page failed"),
                                 QStringLiteral("the backend returned %1 bytes").arg(length));
            }
            // Data beyond MaxBytes or beyond the announced size stops the device before the throw.
            if (static_cast<int64_t>(raw.size()) + length > control.limits.MaxBytes ||
                (expected > 0 && static_cast<int64_t>(raw.size()) + length > expected)) {
                sane_cancel(handle);
                throw TScanError(device, QStringLiteral("the scanner's page cannot be taken"),
                                 QStringLiteral("it sent more data than it announced"));
            }
            raw.insert(raw.end(), chunk.begin(), chunk.begin() + length);
            if (expected > 0 && control.progress) {
                // Progress spans all frames: on a three-pass scan, half of the second frame gives
                // (100 + 50) / 3 = 50 percent. A repeated value is not reported again.
                const int percent = static_cast<int>(
                    (100 * pass + 100 * static_cast<int64_t>(raw.size()) / expected) /
                    (single ? 1 : 3));
                if (percent != lastPercent) control.progress(lastPercent = percent);
            }
        }
        // A page cut short keeps its whole rows; a hand scanner's height is what arrived.
        const int64_t rows64 = static_cast<int64_t>(raw.size()) / p.bytes_per_line;
        // Integer division drops a partial row: 10,000 bytes at 3000 per line give 3 rows. Less
        // than one whole row is an error.
        if (rows64 == 0) {
            throw TScanError(device, QStringLiteral("the scanner sent no image"), {});
        }
        // Heights that were unknown at the start are checked here against what actually arrived.
        if (rows64 > control.limits.MaxHeight ||
            rows64 * p.pixels_per_line > control.limits.MaxPixels) {
            throw TScanError(device, QStringLiteral("the scanner's page cannot be taken"),
                             QStringLiteral("it is too long"));
        }
        const int rows = static_cast<int>(rows64);
        if (single) {
            page.width = p.pixels_per_line;
            page.height = rows;
            page.channels = p.format == SANE_FRAME_RGB ? 3 : 1;
            page.depth = p.depth == 1 ? 1 : 8;
            page.pixels = PackRows(raw, p, rows);
            return TReadResult::Page;
        }
        // The frame format picks the plane: red 0, green 1, blue 2.
        const int plane = p.format == SANE_FRAME_RED ? 0 : p.format == SANE_FRAME_GREEN ? 1 : 2;
        if (pass == 0) {
            page.width = p.pixels_per_line;
            page.height = rows;
        }
        // The page takes the shortest plane's height, so every plane covers it.
        page.height = std::min(page.height, rows);
        planes[static_cast<size_t>(plane)] = PackRows(raw, p, rows);
        // Without last_frame, the loop starts the next frame's pass.
        if (p.last_frame) break;
    }
    // Three passes make one RGB page; a missing colour stays black.
    page.channels = 3;
    page.depth = 8;
    // The planes are interleaved into RGB triples. Each plane's first count bytes are its top
    // rows, because its width equals page.width.
    const size_t count = static_cast<size_t>(page.width) * static_cast<size_t>(page.height);
    page.pixels.assign(count * 3, 0);
    for (size_t c = 0; c < 3; ++c) {
        // A colour that was never sent has an empty plane and is skipped.
        if (planes[c].size() < count) continue;
        for (size_t i = 0; i < count; ++i) page.pixels[3 * i + c] = planes[c][i];
    }
    return TReadResult::Page;
}

}  // namespace picadex::scan
