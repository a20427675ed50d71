/*
 * Reads the link annotations of one page back from the engine for tests. Each /Annots entry with
 * an /A action becomes a TReadLink holding its rectangle, whether its border width is 1, and a
 * short action text. URI actions read as "web <uri>", GoTo as "page <n>" and GoToR as "file <name>
 * <page> new|same". Actions joins those texts with commas.
 */
#include "page_links.h"

#include "pdf/objects.h"
#include "pdf/vellix.h"

namespace picadex::page_links {

std::vector<TReadLink> Links(pdf::TVellix& engine, int page) {
    std::vector<TReadLink> links;
    pdf::TPDFDictionary* dictionary = engine.pages().FindPage(page);
    pdf::TPDFArray* annotations = dictionary ? dictionary->GetArray("Annots") : nullptr;
    for (std::size_t i = 0; annotations && i < annotations->Count(); ++i) {
        pdf::TPDFDictionary* link = pdf::AsDictionary(annotations->ResolvedItem(i));
        pdf::TPDFDictionary* action = link ? link->GetDictionary("A") : nullptr;
        if (!action) continue;
        TReadLink read;
        pdf::TPDFArray* rect = link->GetArray("Rect");
        for (std::size_t k = 0; rect && k < 4; ++k)
            read.rect[k] = pdf::AsNumeric(rect->Item(k))->value;
        // The third Border item is the width, and only exactly 1 counts as a border.
        read.border = pdf::AsNumeric(link->GetArray("Border")->Item(2))->value == 1;
        const std::string kind = action->GetText("S");
        pdf::TPDFArray* destination = action->GetArray("D");
        if (kind == "URI") {
            read.action = "web " + action->GetText("URI");
        } else if (kind == "GoTo") {
            pdf::TPDFObject* target = destination->ResolvedItem(0);
            // The destination holds a page object, not a number, so it is matched against each
            // page's dictionary; no match leaves the action empty.
            for (int n = 1; n <= engine.PageCount(); ++n)
                if (engine.pages().FindPage(n) == target) read.action = "page " + std::to_string(n);
        } else if (kind == "GoToR") {
            read.action = "file " + action->GetText("F") + " " +
                          std::to_string(pdf::AsNumeric(destination->Item(0))->AsInt32()) +
                          (action->GetValue("NewWindow")->GetText() == "true" ? " new" : " same");
        }
        links.push_back(read);
    }
    return links;
}

std::string Actions(pdf::TVellix& engine, int page) {
    std::string all;
    for (const TReadLink& link : Links(engine, page))
        all += (all.empty() ? "" : ", ") + link.action;
    return all;
}

}  // namespace picadex::page_links
