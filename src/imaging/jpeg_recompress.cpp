/*
 * Decodes a JPEG from memory with libjpeg and streams its scanlines one at a time into a
 * compressor writing to a malloc'd memory buffer, so the whole picture is never held decoded.
 * Errors and warnings from either side become a longjmp back to RecompressJpeg, whose State object
 * then tears down whichever libjpeg objects were created.
 */
#include "imaging/jpeg_recompress.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace picadex::imaging {
namespace {

// base must stay the first member: libjpeg hands back only the jpeg_error_mgr pointer, and the
// handlers cast it to the whole ErrorManager.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default fatal handler, which would end the process, by saving the text and
// jumping back to the setjmp in RecompressJpeg.
void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (a corrupt segment libjpeg can read past) make the file unfit for the fast path.
void OnMessage(j_common_ptr info, int level) {
    // Only negative levels are warnings; trace messages at other levels are ignored.
    if (level < 0) {
        auto* manager = reinterpret_cast<ErrorManager*>(info->err);
        (*info->err->format_message)(info, manager->message);
        std::longjmp(manager->jump, 1);
    }
}

// 2^28 pixels: 16384 x 16384 is exactly the limit and still passes, since the check is strictly
// greater.
constexpr unsigned long long kMaxPixels = 1ULL << 28;

}  // namespace

std::optional<std::vector<std::uint8_t>> RecompressJpeg(std::span<const std::uint8_t> jpeg,
                                                        int quality, std::string* error) {
    // Everything touched after setjmp lives here, so a longjmp leaves nothing half-built on the
    // stack that would need a destructor.
    struct State {
        jpeg_decompress_struct in{};
        jpeg_compress_struct out{};
        ErrorManager inErrors{}, outErrors{};
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        std::vector<JSAMPLE> row;
        bool inReady = false, outReady = false;
        ~State() {
            if (inReady) jpeg_destroy_decompress(&in);
            if (outReady) jpeg_destroy_compress(&out);
            std::free(buffer);
        }
    } state;

    state.in.err = jpeg_std_error(&state.inErrors.base);
    state.inErrors.base.error_exit = OnError;
    state.inErrors.base.emit_message = OnMessage;
    state.out.err = jpeg_std_error(&state.outErrors.base);
    state.outErrors.base.error_exit = OnError;
    // Both jump buffers return here. The messages start zeroed, so a non-empty input message means
    // the decoder failed; otherwise the encoder's text is reported.
    if (setjmp(state.inErrors.jump) || setjmp(state.outErrors.jump)) {
        if (error)
            *error = state.inErrors.message[0] ? state.inErrors.message : state.outErrors.message;
        return std::nullopt;
    }
    jpeg_create_decompress(&state.in);
    state.inReady = true;
    jpeg_mem_src(&state.in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    // A bad header or an oversized picture gives nullopt without setting error, since no libjpeg
    // message exists then.
    if (jpeg_read_header(&state.in, TRUE) != JPEG_HEADER_OK) return std::nullopt;
    if (static_cast<unsigned long long>(state.in.image_width) * state.in.image_height > kMaxPixels)
        return std::nullopt;
    jpeg_start_decompress(&state.in);

    jpeg_create_compress(&state.out);
    state.outReady = true;
    jpeg_mem_dest(&state.out, &state.buffer, &state.size);
    state.out.image_width = state.in.output_width;
    state.out.image_height = state.in.output_height;
    state.out.input_components = state.in.output_components;
    state.out.in_color_space = state.in.out_color_space;
    jpeg_set_defaults(&state.out);
    // Quality 0 becomes 1 and 150 becomes 100.
    jpeg_set_quality(&state.out, std::clamp(quality, 1, 100), TRUE);
    if (state.in.saw_JFIF_marker) {
        state.out.density_unit = state.in.density_unit;
        state.out.X_density = state.in.X_density;
        state.out.Y_density = state.in.Y_density;
    }
    // Adobe CMYK files are stored inverted; writing the Adobe marker keeps readers in agreement.
    if (state.in.out_color_space == JCS_CMYK) state.out.write_Adobe_marker = TRUE;
    jpeg_start_compress(&state.out, TRUE);

    // One output row: a 1000-pixel RGB picture needs 3000 samples.
    state.row.resize(static_cast<std::size_t>(state.in.output_width) * state.in.output_components);
    JSAMPROW rows[1] = {state.row.data()};
    while (state.in.output_scanline < state.in.output_height) {
        if (jpeg_read_scanlines(&state.in, rows, 1) != 1) return std::nullopt;
        jpeg_write_scanlines(&state.out, rows, 1);
    }
    jpeg_finish_compress(&state.out);
    jpeg_finish_decompress(&state.in);
    // Copied out before the State destructor frees the libjpeg buffer.
    return std::vector<std::uint8_t>(state.buffer, state.buffer + state.size);
}

}  // namespace picadex::imaging
