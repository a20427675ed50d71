/*
 * Picks the binarising threshold that best splits a 256-level grey histogram into two classes, and
 * builds that histogram from an image's grey levels.
 */
#include "imaging/image_operations.h"
#include "imaging/internal/grey_levels.h"

namespace picadex::imaging {

int OtsuThreshold(const std::array<uint64_t, 256>& histogram) {
    double total = 0, sumAll = 0;
    for (size_t i = 0; i < 256; ++i) {
        total += static_cast<double>(histogram[i]);
        sumAll += static_cast<double>(i) * static_cast<double>(histogram[i]);
    }
    // 127 stands when no split has both classes non-empty, for example when every pixel is at one
    // level.
    int best = 127;
    double bestVariance = 0;
    double weightBelow = 0, sumBelow = 0;
    for (size_t t = 0; t < 255; ++t) {
        weightBelow += static_cast<double>(histogram[t]);
        sumBelow += static_cast<double>(t) * static_cast<double>(histogram[t]);
        const double weightAbove = total - weightBelow;
        if (weightBelow == 0 || weightAbove == 0) continue;
        const double meanBelow = sumBelow / weightBelow;
        const double meanAbove = (sumAll - sumBelow) / weightAbove;
        // This is the between-class variance without the division by total squared, which does not
        // change which t wins. Ties keep the lowest t because the test is strict.
        const double between =
            weightBelow * weightAbove * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > bestVariance) {
            bestVariance = between;
            best = static_cast<int>(t);
        }
    }
    return best;
}

std::array<uint64_t, 256> GreyHistogram(const Image& image) {
    std::array<uint64_t, 256> histogram{};
    for (uint8_t level : internal::GreyLevels(image)) ++histogram[level];
    return histogram;
}

}  // namespace picadex::imaging
