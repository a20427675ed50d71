// Reads an arbitrary watermark file. Contract: reading never crashes; every entry read is
// usable (enumerations name a value, opacities lie in 0..255, numbers are finite); a list that
// can be written reads back with the same entries.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "watermark/image_watermark.h"
#include "watermark/property_xml.h"
#include "watermark/shape_watermark.h"
#include "watermark/text_watermark.h"
#include "watermark/watermark_list.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Aborts on any entry without an item, or with an item whose values cannot be used as they are.
void checkUsable(const picadex::TWatermarkList& list) {
    for (const auto& entry : list.entries) {
        check(entry->item != nullptr);
        // These checks apply to every item type: doubles must be finite and enumeration values
        // must map to a key.
        for (const picadex::TItemProperty& p : picadex::ItemProperties(*entry->item)) {
            const QVariant v = p.Read(*entry->item);
            if (p.kind == picadex::TPropertyKind::Double) check(std::isfinite(v.toDouble()));
            if (p.kind == picadex::TPropertyKind::Enumeration)
                check(p.enumeration.valueToKey(v.toInt()) != nullptr);
        }
        // Range checks for each type, beyond the general walk: opacities 0..255, image sizes not
        // negative, rotation within -359..359, and line weight and arc radius not negative.
        if (const auto* text = qobject_cast<const picadex::TextWatermark*>(entry->item.get())) {
            check(text->Opacity >= 0 && text->Opacity <= 255);
            check(text->Shadowopacity >= 0 && text->Shadowopacity <= 255);
        }
        if (const auto* image = qobject_cast<const picadex::TImageWatermark*>(entry->item.get())) {
            check(image->Opacity >= 0 && image->Opacity <= 255);
            check(image->imagewidth >= 0 && image->imageheight >= 0);
            check(image->Rotation >= -359 && image->Rotation <= 359);
        }
        if (const auto* shape = qobject_cast<const picadex::TShapeWatermark*>(entry->item.get())) {
            check(shape->Opacity >= 0 && shape->Opacity <= 255);
            check(shape->LineWeight >= 0 && shape->ArcRadius >= 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs over 256 KiB are skipped.
    if (size > 262144) return 0;
    picadex::TWatermarkList list;
    // The load result is not checked here, so a failed or partial load must still leave a list
    // that passes checkUsable.
    list.LoadFromBytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    checkUsable(list);
    QByteArray written;
    // Only a list that writes is checked on reload, which must succeed and give the same count.
    if (list.ToBytes(written)) {
        picadex::TWatermarkList again;
        const picadex::TWatermarkLoad load = again.LoadFromBytes(written);
        check(load.ok && again.Count() == list.Count());
        // Names are compared by position, so writing and reading must keep the entries in order.
        for (int i = 0; i < list.Count(); ++i)
            check(again.entries[i]->name == list.entries[i]->name);
    }
    return 0;
}
