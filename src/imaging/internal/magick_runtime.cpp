#include "imaging/internal/magick_runtime.h"

#include <mutex>

#include "imaging/imaging_limits.h"

namespace picadex::imaging {

namespace {

ImagingLimits& LimitsInForce() {
    static ImagingLimits limits;
    return limits;
}

void ApplyLimits(const ImagingLimits& limits) {
    LimitsInForce() = limits;
    Magick::ResourceLimits::width(limits.MaxWidth);
    Magick::ResourceLimits::height(limits.MaxHeight);
    Magick::ResourceLimits::area(limits.MaxPixels);
    Magick::ResourceLimits::memory(limits.MemoryBytes);
    Magick::ResourceLimits::map(limits.MapBytes);
    Magick::ResourceLimits::disk(limits.DiskBytes);
    Magick::ResourceLimits::listLength(limits.MaxPages);
}

void StartOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        ApplyLimits(ImagingLimits{});
    });
}

}  // namespace

void ConfigureImaging(const ImagingLimits& limits) {
    StartOnce();
    ApplyLimits(limits);
}

const ImagingLimits& CurrentImagingLimits() {
    StartOnce();
    return LimitsInForce();
}

namespace internal {

void EnsureMagickStarted() {
    StartOnce();
}

void RethrowMagickError(const Magick::Error& error, const std::string& context) {
    std::string message = context + ": " + error.what();
    if (dynamic_cast<const Magick::ErrorResourceLimit*>(&error) ||
        dynamic_cast<const Magick::ErrorCache*>(&error)) {
        throw ImageError(ImageErrorKind::LimitExceeded, message);
    }
    if (dynamic_cast<const Magick::ErrorMissingDelegate*>(&error) ||
        dynamic_cast<const Magick::ErrorPolicy*>(&error)) {
        throw ImageError(ImageErrorKind::Unsupported, message);
    }
    throw ImageError(ImageErrorKind::Corrupt, message);
}

}  // namespace internal

}  // namespace picadex::imaging
