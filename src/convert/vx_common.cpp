/*
 * Reads a page list such as "1,3-5" or "all" into page numbers, and can turn it into its
 * complement. The text is cut down to ASCII digits, commas and dashes, then scanned into numbers,
 * ranges and separators. Every list is capped at kMaxListedPages entries.
 */
#include "convert/vx_common.h"

#include <algorithm>
#include <limits>

namespace picadex {

TPageList TVXCommon::ParsePageList(const QString& text, std::int64_t pageCount, bool invert) {
    // The count is held to 0..INT32_MAX so every page fits an int32. A negative count gives an
    // empty list.
    const std::int64_t count =
        std::clamp<std::int64_t>(pageCount, 0, std::numeric_limits<std::int32_t>::max());
    TPageList list;
    auto full = [&] { return static_cast<std::int64_t>(list.size()) >= kMaxListedPages; };
    auto append = [&](std::int64_t page) {
        if (!full()) list.push_back(static_cast<std::int32_t>(page));
    };
    // "all" matches in any case, with spaces around it.
    if (text.trimmed().toUpper() == "ALL") {
        for (std::int64_t page = 1; page <= count && !full(); ++page) append(page);
    } else {
        QString kept;
        // Spaces and other characters vanish before parsing, which can join numbers: "1 2" reads
        // as 12, and "1, 3 - 5x" as "1,3-5".
        for (QChar c : text) {
            if (c.isDigit() && c.unicode() < 128) kept += c;
            if (c == ',' || c == '-') kept += c;
        }
        // A run of digits, saturating at the 32-bit range.
        qsizetype i = 0;
        // Returns false without moving i when no digit is there.
        auto readNumber = [&](std::int64_t& value) {
            if (i >= kept.size() || !kept[i].isDigit()) return false;
            value = 0;
            for (; i < kept.size() && kept[i].isDigit(); ++i) {
                value = std::min<std::int64_t>(value * 10 + kept[i].digitValue(),
                                               std::numeric_limits<std::int32_t>::max());
            }
            return true;
        };
        while (i < kept.size()) {
            std::int64_t value = 0;
            // A dash continues from the last page listed, not from the number written before it.
            // "5,2-4" gives 5, 2, 3, 4. A leading "-3" gives 1..3, and "7-3" adds nothing after 7.
            // A dash followed by no number, or by 0, is skipped.
            if (kept[i] == '-') {
                ++i;
                std::int64_t end = 0;
                if (!readNumber(end) || end <= 0) continue;
                const std::int64_t last = list.empty() ? 0 : list.back();
                for (std::int64_t page = last + 1; page <= std::min(end, count) && !full(); ++page)
                    append(page);
            } else if (kept[i] == ',') {
                ++i;
            } else if (readNumber(value)) {
                // Pages outside 1..count are dropped, but a later dash still continues from the
                // last page kept.
                if (value >= 1 && value <= count) append(value);
            }
        }
    }
    if (!invert) return list;
    // The sorted copy allows binary search; the result comes out ascending.
    TPageList sorted = list;
    std::sort(sorted.begin(), sorted.end());
    TPageList inverted;
    for (std::int64_t page = 1;
         page <= count && static_cast<std::int64_t>(inverted.size()) < kMaxListedPages; ++page) {
        if (!std::binary_search(sorted.begin(), sorted.end(), static_cast<std::int32_t>(page))) {
            inverted.push_back(static_cast<std::int32_t>(page));
        }
    }
    return inverted;
}

}  // namespace picadex
