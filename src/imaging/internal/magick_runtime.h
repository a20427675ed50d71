// Private to the image layer: starts Magick++ once and turns its exceptions into ours.
#pragma once

#include <Magick++.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "imaging/image_error.h"

namespace picadex::imaging::internal {

// Initialises Magick++ and the default limits on first call.
void EnsureMagickStarted();

// Maps a Magick++ error onto our exception, keeping its message.
[[noreturn]] void RethrowMagickError(const Magick::Error& error, const std::string& context);

// Throws LimitExceeded when an operation left no pixels: Magick++ replaces a failed result by
// an empty image and may report it only as a warning, and an empty image must never be used.
void RequirePixels(const Magick::Image& pixels, const std::string& context);

// A new image of width x height from 8-bit samples laid out as `map` ("I", "RGB", "RGBA").
// Made through the library's checked paths only: a pixel cache that cannot be had becomes
// LimitExceeded instead of an assertion inside the library.
Magick::Image PixelsFromSamples(size_t width, size_t height, const std::string& map,
                                const uint8_t* samples, std::vector<std::string>& warnings,
                                const std::string& context);

// Runs fn; Magick::Warning becomes an entry in warnings, Magick::Error an ImageError.
template <class Fn>
void RunMagick(std::vector<std::string>& warnings, const std::string& context, Fn&& fn) {
    try {
        std::forward<Fn>(fn)();
    } catch (const Magick::Warning& w) {
        warnings.emplace_back(w.what());
    } catch (const Magick::Error& e) {
        RethrowMagickError(e, context);
    } catch (const std::bad_alloc&) {
        throw ImageError(ImageErrorKind::LimitExceeded, context + ": out of memory");
    }
}

// RunMagick for an operation on `pixels`, which must still hold an image afterwards.
template <class Fn>
void RunMagickOn(Magick::Image& pixels, std::vector<std::string>& warnings,
                 const std::string& context, Fn&& fn) {
    RunMagick(warnings, context, std::forward<Fn>(fn));
    RequirePixels(pixels, context);
}

}  // namespace picadex::imaging::internal
