// TVXCommon: the page-list text parser ("1,3-5,9", "all") that watermarks select pages with.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace picadex {

using TPageList = std::vector<std::int32_t>;

class TVXCommon {
  public:
    // Pages named by `text` among 1..pageCount, in the order written (duplicates stay); with
    // `invert`, the pages not named, ascending. Lists longer than kMaxListedPages are cut there,
    // so a huge page count never allocates more than that.
    static TPageList ParsePageList(const QString& text, std::int64_t pageCount, bool invert);

    static constexpr std::int64_t kMaxListedPages = 1 << 20;
};

}  // namespace picadex
