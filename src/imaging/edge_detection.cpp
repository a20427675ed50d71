// Shen-Castan edge detection. The image is smoothed by the infinite symmetric exponential filter
// (ISEF), run forwards and backwards along the columns, then along the rows. The smoothed
// image minus the original is a band-limited Laplacian; its zero crossings where the slope
// runs the right way are the edge candidates. Each candidate's strength is the adaptive
// gradient: the difference between the mean smoothed level on the Laplacian's positive side
// and on its negative side, in a window around it. A high threshold keeps the strongest
// `Ratio` share of all pixels out; with hysteresis, candidates above half of it that touch a
// strong edge are kept too.
#include "imaging/edge_detection.h"

#include <algorithm>
#include <cmath>

#include "imaging/image_error.h"
#include "imaging/image_operations.h"
#include "imaging/internal/grey_levels.h"

namespace picadex::imaging {

namespace {

// Below this (in grey levels) a Laplacian value counts as zero: rounding in the filter must not
// make flat areas flicker into edges.
constexpr float kFlat = 1e-3f;
// Candidates weaker than this many grey levels are noise whatever the thresholds say.
constexpr float kWeakest = 2.0f;

// The ISEF along one line of n values spaced `stride` apart, in place. Both passes start from
// the steady state of the first and last value (as if the border pixel went on for ever), so
// a flat line stays flat up to its ends.
void SmoothLine(float* v, size_t n, size_t stride, double b, std::vector<float>& forward) {
    const double b1 = (1 - b) / (1 + b);
    const double b2 = b * b1;
    forward.resize(n);
    double a = v[0] / (1 + b);
    for (size_t i = 0; i < n; ++i) {
        a = b1 * v[i * stride] + b * a;
        forward[i] = static_cast<float>(a);
    }
    // backward[i + 1] for the last value: the steady state of the last value.
    double back = b * v[(n - 1) * stride] / (1 + b);
    for (size_t i = n; i-- > 0;) {
        const double x = v[i * stride];
        v[i * stride] = static_cast<float>(forward[i] + back);
        back = b2 * x + b * back;
    }
}

}  // namespace

std::vector<uint8_t> ShenCastanEdges(std::span<const uint8_t> grey, int width, int height,
                                     const ShenCastanOptions& options) {
    if (width <= 0 || height <= 0 ||
        grey.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw ImageError(ImageErrorKind::InvalidArgument, "edge detection: wrong pixel count");
    }
    if (!(options.Smoothing > 0 && options.Smoothing < 1) || options.WindowSize < 3 ||
        !(options.Ratio >= 0 && options.Ratio <= 1)) {
        throw ImageError(ImageErrorKind::InvalidArgument, "edge detection: options out of range");
    }
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    std::vector<float> smooth(grey.begin(), grey.end());
    std::vector<float> line;
    for (size_t x = 0; x < w; ++x) SmoothLine(smooth.data() + x, h, w, options.Smoothing, line);
    for (size_t y = 0; y < h; ++y) SmoothLine(smooth.data() + y * w, w, 1, options.Smoothing, line);

    // The band-limited Laplacian's sign: 1 positive, 0 not.
    std::vector<uint8_t> positive(w * h);
    for (size_t i = 0; i < w * h; ++i) positive[i] = smooth[i] - grey[i] > kFlat ? 1 : 0;

    // Zero crossings with the slope running the right way, and their adaptive gradient.
    const size_t half = static_cast<size_t>(options.WindowSize / 2);
    std::vector<float> strength(w * h, 0.0f);
    std::vector<size_t> candidates;
    const auto at = [&](size_t x, size_t y) { return smooth[y * w + x]; };
    for (size_t y = 1; y + 1 < h; ++y) {
        for (size_t x = 1; x + 1 < w; ++x) {
            const size_t i = y * w + x;
            if (!positive[i]) continue;
            const float dy = at(x, y + 1) - at(x, y - 1), dx = at(x + 1, y) - at(x - 1, y);
            const bool crossing = (!positive[i + w] && dy > 0) || (!positive[i + 1] && dx > 0) ||
                                  (!positive[i - w] && dy < 0) || (!positive[i - 1] && dx < 0);
            if (!crossing) continue;
            double sumPositive = 0, sumOther = 0;
            int countPositive = 0, countOther = 0;
            const size_t x0 = x > half ? x - half : 0, x1 = std::min(w - 1, x + half);
            const size_t y0 = y > half ? y - half : 0, y1 = std::min(h - 1, y + half);
            for (size_t v = y0; v <= y1; ++v) {
                for (size_t u = x0; u <= x1; ++u) {
                    if (positive[v * w + u]) {
                        sumPositive += at(u, v);
                        ++countPositive;
                    } else {
                        sumOther += at(u, v);
                        ++countOther;
                    }
                }
            }
            if (countPositive == 0 || countOther == 0) continue;
            const float g =
                static_cast<float>(std::abs(sumOther / countOther - sumPositive / countPositive));
            if (g < kWeakest) continue;
            strength[i] = g;
            candidates.push_back(i);
        }
    }
    std::vector<uint8_t> edges(w * h, 0);
    if (candidates.empty()) return edges;

    // The high threshold: all pixels but the strongest (1 - Ratio) share lie below it.
    const size_t above = static_cast<size_t>(std::ceil((1 - options.Ratio) * double(w * h)));
    float high = 0;
    if (above < candidates.size()) {
        std::vector<float> values;
        values.reserve(candidates.size());
        for (size_t i : candidates) values.push_back(strength[i]);
        const auto nth = values.end() - static_cast<std::ptrdiff_t>(above) - 1;
        std::nth_element(values.begin(), nth, values.end());
        high = *nth;
    }
    const float low = options.Hysteresis ? high / 2 : high;
    std::vector<size_t> stack;
    for (size_t i : candidates) {
        if (strength[i] > high) {
            edges[i] = 1;
            stack.push_back(i);
        }
    }
    // Hysteresis: weaker candidates joined to a strong edge through 8-neighbours.
    while (options.Hysteresis && !stack.empty()) {
        const size_t i = stack.back();
        stack.pop_back();
        const size_t x = i % w, y = i / w;
        for (size_t v = y - 1; v <= y + 1; ++v) {
            for (size_t u = x - 1; u <= x + 1; ++u) {
                const size_t j = v * w + u;  // candidates lie inside the border, so in range
                if (!edges[j] && strength[j] > low) {
                    edges[j] = 1;
                    stack.push_back(j);
                }
            }
        }
    }
    return edges;
}

void EdgeDetect(Image& image, const ShenCastanOptions& options) {
    std::vector<uint8_t> levels = internal::GreyLevels(image);
    const std::vector<uint8_t> edges =
        ShenCastanEdges(levels, image.width(), image.height(), options);
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = edges[i] ? 0 : 255;
    internal::SetGreyPixels(image, levels);
    // Only black and white are left: stored as such.
    ConvertToBWThreshold(image, 128);
}

}  // namespace picadex::imaging
