/*
 * Starts the image library once per process with this layer's limits and turns its errors into
 * ImageError kinds. StartOnce writes the default limits into a temporary policy file and points
 * the configuration search path at it only while the library initialises. It then sets the limits
 * through the resource API. ConfigureImaging and CurrentImagingLimits both pass through StartOnce.
 * LimitsInForce is the process-wide record of what the library accepted.
 */
#include "imaging/internal/magick_runtime.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "imaging/imaging_limits.h"

namespace picadex::imaging {

namespace {

ImagingLimits& LimitsInForce() {
    static ImagingLimits limits;
    return limits;
}

// The library reads its resource ceilings from policy files when it starts, and no call can
// raise a limit above them afterwards. A distribution's policy sized for a web server would
// refuse a 600-dpi scan, so our own policy is found first (the distribution's other rules, such
// as coders it forbids, still apply). The folder exists only while the library starts.
class OwnPolicyFolder {
  public:
    // If anything fails here, such as no temporary folder or a short write, the variable is left
    // alone and set_ stays false. The library then starts with the policy it finds itself.
    explicit OwnPolicyFolder(const ImagingLimits& limits) {
        if (!folder_.isValid()) return;
        QFile file(folder_.filePath(QStringLiteral("policy.xml")));
        const QByteArray xml =
            QByteArrayLiteral("<policymap>\n") + Resource("width", limits.MaxWidth) +
            Resource("height", limits.MaxHeight) + Resource("area", limits.MaxPixels) +
            Resource("memory", limits.MemoryBytes) + Resource("map", limits.MapBytes) +
            Resource("disk", limits.DiskBytes) + Resource("list-length", limits.MaxPages) +
            QByteArrayLiteral("</policymap>\n");
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.flush()) {
            return;
        }
        file.close();
        if (const char* old = std::getenv(kVariable)) previous_ = std::string(old);
        std::string path = folder_.path().toStdString();
        // Our folder goes first and the earlier search path follows it, as "<folder>:<earlier>".
        if (previous_ && !previous_->empty()) path += ":" + *previous_;
        set_ = setenv(kVariable, path.c_str(), 1) == 0;
    }

    // Restores the exact earlier value, or removes the variable if there was none. folder_ is
    // destroyed after this body runs, so the folder is removed only once the variable no longer
    // names it.
    ~OwnPolicyFolder() {
        if (!set_) return;
        if (previous_) {
            setenv(kVariable, previous_->c_str(), 1);
        } else {
            unsetenv(kVariable);
        }
    }

    OwnPolicyFolder(const OwnPolicyFolder&) = delete;
    OwnPolicyFolder& operator=(const OwnPolicyFolder&) = delete;

  private:
    static constexpr const char* kVariable = "MAGICK_CONFIGURE_PATH";

    // Builds one line per limit: ("width", 16384) gives <policy domain="resource" name="width"
    // value="16384"/>.
    static QByteArray Resource(const char* name, uint64_t value) {
        return QByteArrayLiteral("  <policy domain=\"resource\" name=\"") + name +
               QByteArrayLiteral("\" value=\"") + QByteArray::number(qulonglong(value)) +
               QByteArrayLiteral("\"/>\n");
    }

    QTemporaryDir folder_;
    std::optional<std::string> previous_;
    bool set_ = false;
};

void SetLimit(MagickCore::ResourceType type, uint64_t value) {
    MagickCore::SetMagickResourceLimit(type, static_cast<MagickCore::MagickSizeType>(value));
}

uint64_t LimitOf(MagickCore::ResourceType type) {
    return static_cast<uint64_t>(MagickCore::GetMagickResourceLimit(type));
}

void ApplyLimits(const ImagingLimits& limits) {
    SetLimit(MagickCore::WidthResource, limits.MaxWidth);
    SetLimit(MagickCore::HeightResource, limits.MaxHeight);
    SetLimit(MagickCore::AreaResource, limits.MaxPixels);
    SetLimit(MagickCore::MemoryResource, limits.MemoryBytes);
    SetLimit(MagickCore::MapResource, limits.MapBytes);
    SetLimit(MagickCore::DiskResource, limits.DiskBytes);
    SetLimit(MagickCore::ListLengthResource, limits.MaxPages);
    // What the library accepted is what holds; a policy that could not be replaced may have
    // lowered the pixel cache, and the size checks use the values in force.
    ImagingLimits& inForce = LimitsInForce();
    // Copying every field first keeps MaxPixels, MaxFileBytes and MaxPages as requested. Width and
    // height take the smaller of the request and the library's value: asking 16384 when 8192 is
    // reported records 8192. The three cache sizes are taken as the library reports them.
    inForce = limits;
    inForce.MaxWidth = std::min(limits.MaxWidth, LimitOf(MagickCore::WidthResource));
    inForce.MaxHeight = std::min(limits.MaxHeight, LimitOf(MagickCore::HeightResource));
    inForce.MemoryBytes = LimitOf(MagickCore::MemoryResource);
    inForce.MapBytes = LimitOf(MagickCore::MapResource);
    inForce.DiskBytes = LimitOf(MagickCore::DiskResource);
}

void StartOnce() {
    static std::once_flag once;
    // The policy object's scope ends right after initialisation, so the variable is restored
    // before the limits are set through the API. Concurrent callers wait until this has run.
    std::call_once(once, [] {
        const ImagingLimits defaults;
        {
            const OwnPolicyFolder policy(defaults);
            Magick::InitializeMagick(nullptr);
        }
        ApplyLimits(defaults);
    });
}

}  // namespace

void ConfigureImaging(const ImagingLimits& limits) {
    // Because StartOnce runs first, the first call applies the defaults and then these limits.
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

// Resource-limit and cache errors become LimitExceeded, missing-delegate and policy errors become
// Unsupported, and every other error becomes Corrupt. The message is the context, a colon, then
// the library's text.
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

void RequirePixels(const Magick::Image& pixels, const std::string& context) {
    if (!pixels.isValid() || pixels.columns() == 0 || pixels.rows() == 0) {
        throw ImageError(ImageErrorKind::LimitExceeded,
                         context + ": the image library gave no image back (out of memory?)");
    }
}

}  // namespace internal

}  // namespace picadex::imaging
