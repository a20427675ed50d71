// Test helper: the link annotations of a page as the engine holds them, read back in plain terms.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace pdf {
class TVellix;
}

namespace picadex::page_links {

// One link annotation as read back from the page.
struct TReadLink {
    std::string action;            // "web x", "page 3", "file b.pdf 2 new"
    std::array<double, 4> rect{};  // as the PDF holds it, from the bottom-left
    bool border = false;
};

std::vector<TReadLink> Links(pdf::TVellix& engine, int page);

// The actions of the page's links, comma-separated.
std::string Actions(pdf::TVellix& engine, int page);

}  // namespace picadex::page_links
