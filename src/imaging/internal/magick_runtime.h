// Private to the image layer: starts Magick++ once and turns its exceptions into ours.
#pragma once

#include <Magick++.h>

#include <string>
#include <utility>
#include <vector>

#include "imaging/image_error.h"

namespace picadex::imaging::internal {

// Initialises Magick++ and the default limits on first call.
void EnsureMagickStarted();

// Maps a Magick++ error onto our exception, keeping its message.
[[noreturn]] void RethrowMagickError(const Magick::Error& error, const std::string& context);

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

}  // namespace picadex::imaging::internal
