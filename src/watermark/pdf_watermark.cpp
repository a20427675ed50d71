/*
 * Copies and checks PDF watermark items, and turns their source page range text into page numbers.
 * SourcePageList collects pages in a sorted set shared by every comma-separated segment. The
 * result therefore comes out ascending, and a page named in two segments is caught as a duplicate.
 */
#include "watermark/pdf_watermark.h"

#include <algorithm>
#include <set>

#include "watermark/property_xml.h"

namespace picadex {

PdfWatermark::PdfWatermark(QObject* parent) : TWatermarkItem(parent), MarkGuid(NewMarkGuid()) {}

std::unique_ptr<TWatermarkItem> PdfWatermark::Clone() const {
    auto copy = std::make_unique<PdfWatermark>();
    CopyItemProperties(*this, *copy);
    return copy;
}

void PdfWatermark::CheckRanges(QStringList& warnings) {
    // For example, an Opacity of 300 becomes 255 and -5 becomes 0, each with one warning.
    const int kept = std::clamp(Opacity, 0, 255);
    if (kept != Opacity) {
        warnings
            << QStringLiteral("Opacity %1 is outside 0..255; %2 is used").arg(Opacity).arg(kept);
        Opacity = kept;
    }
}

std::optional<std::vector<int>> SourcePageList(const QString& range, int pageCount,
                                               QStringList& ignored, QString& error) {
    std::set<int> pages;
    if (range.trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0) {
        for (int p = 1; p <= pageCount; ++p) pages.insert(p);
    } else {
        // Saturating here keeps n * 10 + 9 inside long long, and every capped number still lies
        // above any int page count.
        constexpr long long kCap = 1000000000000LL;  // digits beyond this change nothing
        bool duplicate = false;
        const auto add = [&](long long from, long long to) {
            // The part above pageCount is reported: from 3 to 9 in a 5-page source records "6-9".
            if (to > pageCount)
                ignored
                    << (from == to
                            ? QString::number(to)
                            : QStringLiteral("%1-%2").arg(std::max(from, pageCount + 1LL)).arg(to));
            for (long long p = std::max(from, 1LL); p <= std::min<long long>(to, pageCount); ++p) {
                if (!pages.insert(static_cast<int>(p)).second) {
                    duplicate = true;
                    error = QStringLiteral("source page %1 is named twice").arg(p);
                    return;
                }
            }
            // Only a bare 0 reaches this line, and it is reported as "0".
            if (from < 1 && to >= from) ignored << QString::number(from);
        };
        for (const QString& segment : range.split(QLatin1Char(','))) {
            std::optional<long long> last;
            bool dash = false;
            for (qsizetype i = 0; i < segment.size() && !duplicate;) {
                const QChar c = segment[i];
                if (c == QLatin1Char('-')) {
                    dash = true;
                    ++i;
                    continue;
                }
                // The upper bound keeps out the non-ASCII digits that isDigit accepts.
                if (!c.isDigit() || c.unicode() > '9') {
                    ++i;  // anything else is left out, as in every page range
                    continue;
                }
                long long n = 0;
                for (; i < segment.size() && segment[i] >= QLatin1Char('0') &&
                       segment[i] <= QLatin1Char('9');
                     ++i)
                    n = std::min(kCap, n * 10 + (segment[i].unicode() - '0'));
                if (dash) {
                    // A range starts one past the highest number read so far in the segment: "2-5"
                    // adds 2, then 3..5; "5-3" adds only 5; a dash with nothing after it adds
                    // nothing.
                    const long long from = last ? *last + 1 : 1;
                    if (n >= from) add(from, n);
                    dash = false;
                } else {
                    add(n, n);
                }
                last = std::max(last.value_or(0), n);
            }
            if (duplicate) return std::nullopt;
        }
    }
    if (pages.empty()) {
        error = QStringLiteral("the page range names no page of the %1-page source").arg(pageCount);
        return std::nullopt;
    }
    return std::vector<int>(pages.begin(), pages.end());
}

}  // namespace picadex
