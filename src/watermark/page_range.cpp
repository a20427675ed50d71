/*
 * Parses a typed page list into sorted, disjoint inclusive runs within 1..pageCount. Contains
 * tests a page against those runs by binary search, and Pages expands them into each page number.
 */
#include "watermark/page_range.h"

#include <algorithm>
#include <limits>

namespace picadex {

// Only ASCII digits, commas and dashes are kept, so "1 2" reads as 12. Example with 10 pages:
// "1-3,-1" selects 1, then 2..3, then page 10. This gives the runs (1,3) and (10,10).
TPageRange TPageRange::ParsePageList(const QString& text, std::int64_t pageCount) {
    const std::int64_t n = std::max<std::int64_t>(pageCount, 0);
    QString kept;
    for (QChar c : text) {
        if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char(',') || c == QLatin1Char('-'))
            kept += c;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    std::int64_t last = 0;  // the page selected most recently
    auto select = [&](std::int64_t first, std::int64_t end) {
        runs.emplace_back(first, end);
        last = end;
    };
    qsizetype i = 0;
    auto isDigit = [&](qsizetype at) { return at < kept.size() && kept[at].isDigit(); };
    // A run of digits, saturating far above any page count.
    auto readNumber = [&] {
        std::int64_t value = 0;
        for (; isDigit(i); ++i) {
            // The cap keeps value*10+9 from overflowing an int64.
            value = std::min<std::int64_t>(value * 10 + kept[i].digitValue(),
                                           std::numeric_limits<std::int64_t>::max() / 16);
        }
        return value;
    };
    // The page of -k, or 0 when k is beyond the document.
    auto fromEnd = [&](std::int64_t k) { return k >= 1 && k <= n ? n + 1 - k : 0; };
    bool afterSelectingNumber = false;
    while (i < kept.size()) {
        const QChar c = kept[i];
        if (c == QLatin1Char(',')) {
            ++i;
            afterSelectingNumber = false;
        } else if (c.isDigit()) {
            const std::int64_t p = readNumber();
            // A number outside 1..n selects nothing, so a dash after it starts a negative number:
            // "0-3" with 10 pages selects page 8.
            afterSelectingNumber = p >= 1 && p <= n;
            if (afterSelectingNumber) select(p, p);
        } else if (afterSelectingNumber) {
            // A range dash: up to the next number, which may itself be negative.
            ++i;
            afterSelectingNumber = false;
            std::int64_t q = 0;
            if (isDigit(i)) {
                q = readNumber();
            } else if (i < kept.size() && kept[i] == QLatin1Char('-') && isDigit(i + 1)) {
                ++i;
                q = fromEnd(readNumber());
            } else {
                // A dash with no number after it selects nothing more, so "3-" is just page 3.
                continue;
            }
            // The range starts after the page already selected and is capped at n. "5-2" adds
            // nothing, and "3--1" with 10 pages adds 4..10.
            if (q > last && last < n) select(last + 1, std::min(q, n));
        } else {
            // A negative number.
            ++i;
            afterSelectingNumber = false;
            if (!isDigit(i)) continue;
            if (const std::int64_t p = fromEnd(readNumber())) select(p, p);
        }
    }
    // After sorting, overlapping or touching runs merge, so runs_ stays sorted with gaps between
    // runs.
    std::sort(runs.begin(), runs.end());
    TPageRange range;
    for (const auto& run : runs) {
        if (!range.runs_.empty() && run.first <= range.runs_.back().second + 1) {
            range.runs_.back().second = std::max(range.runs_.back().second, run.second);
        } else {
            range.runs_.push_back(run);
        }
    }
    return range;
}

bool TPageRange::Contains(std::int64_t page) const {
    // upper_bound finds the first run starting after the page, so only the run before it can
    // contain the page.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), page,
                               [](std::int64_t p, const auto& run) { return p < run.first; });
    return it != runs_.begin() && page <= std::prev(it)->second;
}

std::vector<std::int64_t> TPageRange::Pages() const {
    std::vector<std::int64_t> pages;
    for (const auto& [first, end] : runs_) {
        for (std::int64_t p = first; p <= end; ++p) pages.push_back(p);
    }
    return pages;
}

}  // namespace picadex
