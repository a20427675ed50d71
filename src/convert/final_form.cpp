#include "convert/final_form.h"

#include "imaging/type_codes.h"
#include "settings/imageto_pdf_settings.h"

namespace picadex {

using namespace imaging;

namespace {

bool Bilevel(const ImageParams& p) {
    return p.BitsPerSample == 1 && p.SamplesPerPixel == 1;
}

// Black and white by threshold keeps levels 0 and 255 as they are for every threshold in
// 1..254 and for the automatic one (it never chooses 255); ordered dithering keeps them too.
bool ThresholdKeepsBilevel(int threshold) {
    return threshold < 0 || (threshold >= 1 && threshold <= 254) || threshold > 255;
}

}  // namespace

bool AlreadyInFinalForm(int loadedType, const ImageInfo& info, const TPrepareOptions& o,
                        const TImagetoPdfSettings& settings) {
    if (o.FlipHorizontal || o.FlipVertical || o.Negative || o.Grayscale) return false;
    const ImageParams& p = info.Params;
    const int maxDpi = settings.hMaxDpi;
    if (o.SmallOutput && maxDpi > 0 && p.DpiX > maxDpi) return false;
    if (loadedType == kTypeTiff) {
        if (o.ConvertBW && !ThresholdKeepsBilevel(o.Threshold)) return false;
        return p.Compression == TiffCompression::G4Fax && Bilevel(p);
    }
    if (loadedType == kTypeJpeg && !o.ConvertBW) {
        const bool compress = o.SmallOutput ? settings.hSmallCompress : settings.hNormalCompress;
        const int quality = o.SmallOutput ? settings.hJpegQ : settings.hNormalJpegQ;
        return compress && p.JpegQuality > 0 && p.JpegQuality <= quality;
    }
    return false;
}

}  // namespace picadex
