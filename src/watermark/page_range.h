// The page range grammar of watermarks: "1-3,7", "8-", "3--1" (to the last page), "-2".
#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace picadex {

class TPageRange {
  public:
    // The pages `text` selects in a document of `pageCount` pages. Negative numbers count from
    // the end (-1 is the last page); a range runs from one after the page selected last.
    static TPageRange ParsePageList(const QString& text, std::int64_t pageCount);

    bool Contains(std::int64_t page) const;
    // The selected pages, ascending, as inclusive runs.
    const std::vector<std::pair<std::int64_t, std::int64_t>>& runs() const { return runs_; }
    // Every selected page ascending; for tests and short documents.
    std::vector<std::int64_t> Pages() const;

  private:
    std::vector<std::pair<std::int64_t, std::int64_t>> runs_;
};

}  // namespace picadex
