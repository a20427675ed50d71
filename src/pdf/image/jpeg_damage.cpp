#include "pdf/image/jpeg_damage.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

// After jpeglib.h, whose configuration decides which messages exist.
#include <jerror.h>

#include <csetjmp>
#include <vector>

namespace pdf {
namespace {

// Errors jump back to FindJpegDamage, and so do the warnings that mean damaged picture data.
struct Errors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    std::string message;
    bool damaged = false;
    bool ended = false;  // the data ran out before the end-of-image marker
};

// Corrupt entropy data and scans cut short. A missing end-of-image marker, extra bytes before a
// marker and unknown header values are no damage.
bool IsDamage(int code) {
    switch (code) {
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION:
            return true;
        default:
            return false;
    }
}

std::string Formatted(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, text);
    return text;
}

void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    // Data that ended early makes the decoder fail wherever the cut fell, in a table too.
    if (errors->ended && info->err->msg_code != JERR_OUT_OF_MEMORY) {
        errors->message += ": " + Formatted(info);
        errors->damaged = true;
    } else {
        errors->message = Formatted(info);
    }
    std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    auto* errors = reinterpret_cast<Errors*>(info->err);
    if (info->err->msg_code == JWRN_JPEG_EOF) {
        errors->ended = true;
        errors->message = Formatted(info);
    }
    if (!IsDamage(info->err->msg_code)) return;
    errors->message = Formatted(info);
    errors->damaged = true;
    std::longjmp(errors->jump, 1);
}

// Coefficient buffers of a progressive file are bounded by the pixel limit.
constexpr long kMaxDecoderMemory = 1L << 30;

}  // namespace

std::optional<std::string> FindJpegDamage(std::span<const uint8_t> jpeg, uint64_t maxPixels) {
    // Everything touched after setjmp lives here, so a longjmp skips no destructor.
    struct State {
        jpeg_decompress_struct in{};
        Errors errors{};
        std::vector<JSAMPLE> row;
        bool ready = false;
        ~State() {
            if (ready) jpeg_destroy_decompress(&in);
        }
    } state;
    state.in.err = jpeg_std_error(&state.errors.base);
    state.errors.base.error_exit = OnError;
    state.errors.base.emit_message = OnMessage;
    if (setjmp(state.errors.jump)) {
        if (state.errors.damaged) return state.errors.message;
        return std::nullopt;
    }
    jpeg_create_decompress(&state.in);
    state.ready = true;
    state.in.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&state.in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&state.in, TRUE) != JPEG_HEADER_OK) return std::nullopt;
    if (uint64_t{state.in.image_width} * state.in.image_height > maxPixels) return std::nullopt;
    state.in.scale_num = 1;
    state.in.scale_denom = 8;
    state.in.dct_method = JDCT_IFAST;
    state.in.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&state.in);
    state.row.resize(static_cast<size_t>(state.in.output_width) * state.in.output_components);
    JSAMPROW rows[1] = {state.row.data()};
    while (state.in.output_scanline < state.in.output_height) {
        if (jpeg_read_scanlines(&state.in, rows, 1) != 1) return std::nullopt;
    }
    jpeg_finish_decompress(&state.in);
    return std::nullopt;
}

}  // namespace pdf
