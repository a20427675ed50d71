// Skew detection by projection profiles. The edge pixels (Shen-Castan) are projected onto the
// normal of each trial angle, into bins one pixel apart. At the page's true angle the edges
// of each text line fall into few bins and the profile is sharpest; the sharpness measure is
// the sum of the squared differences of neighbouring bins, which rewards narrow tall peaks and
// ignores a flat share of stray edges. Angles are tried from level outwards, so an even score
// keeps the smaller turn.
#include "imaging/skew_detection.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "imaging/edge_detection.h"
#include "imaging/image_error.h"
#include "imaging/image_operations.h"
#include "imaging/internal/grey_levels.h"

namespace picadex::imaging {

double DetectSkewOfEdges(std::span<const uint8_t> edges, int width, int height,
                         const SkewOptions& options) {
    if (width <= 0 || height <= 0 ||
        edges.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw ImageError(ImageErrorKind::InvalidArgument, "skew detection: wrong pixel count");
    }
    if (!std::isfinite(options.AngleRange) || !std::isfinite(options.Step) || options.Step <= 0) {
        throw ImageError(ImageErrorKind::InvalidArgument, "skew detection: options out of range");
    }
    const double halfRange = std::clamp(options.AngleRange, 0.0, 90.0) / 2;
    const int steps = static_cast<int>(std::floor(halfRange / options.Step + 1e-9));

    // Edge points relative to the centre, so every projection stays within the half diagonal.
    std::vector<float> xs, ys;
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (edges[static_cast<size_t>(y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)]) {
                xs.push_back(static_cast<float>(x - cx));
                ys.push_back(static_cast<float>(y - cy));
            }
        }
    }
    if (xs.empty()) return 0;
    const int offset = static_cast<int>(std::ceil(std::hypot(width, height) / 2)) + 2;
    std::vector<int32_t> bins(static_cast<size_t>(2 * offset + 1));

    const auto sharpness = [&](double degrees) {
        std::fill(bins.begin(), bins.end(), 0);
        const double radians = degrees * std::numbers::pi / 180;
        // Content turned counter-clockwise by t (y pointing down) has its lines along
        // (cos t, -sin t); their normal coordinate is x sin t + y cos t.
        const float s = static_cast<float>(std::sin(radians));
        const float c = static_cast<float>(std::cos(radians));
        for (size_t i = 0; i < xs.size(); ++i) {
            ++bins[static_cast<size_t>(std::lround(xs[i] * s + ys[i] * c) + offset)];
        }
        int64_t sum = 0;
        for (size_t i = 1; i < bins.size(); ++i) {
            const int64_t d = bins[i] - bins[i - 1];
            sum += d * d;
        }
        return sum;
    };

    int bestStep = 0;
    int64_t best = sharpness(0);
    for (int k = 1; k <= steps; ++k) {
        for (const int signed_k : {k, -k}) {
            const int64_t score = sharpness(signed_k * options.Step);
            if (score > best) {
                best = score;
                bestStep = signed_k;
            }
        }
    }
    return bestStep * options.Step;
}

double DetectSkew(const Image& image, const SkewOptions& options) {
    if (image.isNull()) throw ImageError(ImageErrorKind::InvalidArgument, "no image");
    Image small = image;
    const int target = std::max(1, options.DetectionWidth);
    if (small.width() > target) {
        const int height = std::max(
            1, static_cast<int>(std::lround(double(small.height()) * target / small.width())));
        Resample(small, target, height, ResampleFilter::Triangle);
    }
    const std::vector<uint8_t> grey = internal::GreyLevels(small);
    const std::vector<uint8_t> edges = ShenCastanEdges(grey, small.width(), small.height());
    return DetectSkewOfEdges(edges, small.width(), small.height(), options);
}

}  // namespace picadex::imaging
