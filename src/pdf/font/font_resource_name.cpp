/*
 * Gets a font resource name from the page tree's generator, with a check that turns down any name
 * a font already in the document's list carries.
 */
#include "pdf/font/font_resource_name.h"

#include "pdf/document.h"
#include "pdf/page_tree.h"

namespace pdf {

std::string NewFontResourceName(TPDFDocument& document) {
    return document.pageTree().NewResourceName("VLXRF", "Font", [&](const std::string& name) {
        for (const auto& font : document.fonts) {
            if (font->resourceName == name) return true;
        }
        return false;
    });
}

}  // namespace pdf
