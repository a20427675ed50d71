// Stamping a PDF watermark: the source is opened (and decrypted) as a document of its own, cut
// to the chosen pages, merged into the target, captured as forms, and drawn page by page.
#include <QByteArray>

#include "pdf/security_password.h"
#include "pdf/vellix.h"
#include "watermark/page_loop.h"
#include "watermark/pdf_watermark.h"

namespace picadex {
namespace {

// Why a source did not open, by the engine's load result.
QString LoadFailure(int result) {
    switch (result) {
        case 2:
            return QStringLiteral("the PDF page's password was not accepted");
        case 3:
            return QStringLiteral("the PDF page's encryption is not supported");
        case 4:
            return QStringLiteral("there was not enough memory to read the PDF page");
        default:
            return QStringLiteral("the PDF page cannot be read as a PDF");
    }
}

struct TStampRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

// A d by e box fitted into the area keeping its proportions, centred (a zero side counts as 1).
TStampRect FitInto(const TIntRect& area, double d, double e) {
    if (d == 0) d = 1;
    if (e == 0) e = 1;
    const double b = area.width(), c = area.height();
    if (c * d < b * e) {
        const double w = d * c / e;
        const double x = area.left + RoundEven((b - w) / 2);
        return {x, static_cast<double>(area.top), x + w, static_cast<double>(area.bottom)};
    }
    const double h = e * b / d;
    const double y = area.top + RoundEven((c - h) / 2);
    return {static_cast<double>(area.left), y, static_cast<double>(area.right), y + h};
}

// The source opened as the engine's selected document, decrypted; false with the reason, the
// target selected again and nothing left open.
bool OpenSource(pdf::TVellix& engine, pdf::TPDFDocument* target, std::string bytes,
                const QString& password, QString& error) {
    pdf::SecretString secret(password.toStdString());
    if (engine.LoadFromString(std::move(bytes), secret.bytes()) != 1) {
        error = LoadFailure(engine.LastLoadResult());
        engine.SelectDocument(target);
        return false;
    }
    // As when opening a PDF to insert into: the item's password must open the file too, and the
    // objects are decrypted before they are renumbered (their keys depend on their numbers).
    pdf::TPDFDocument* source = engine.SelectedDocument();
    if (engine.SetPassword(secret.bytes()) == 0) {
        error = LoadFailure(2);
    } else if (engine.Encrypted() != 0 && engine.Unencrypt() != 1) {
        error = QStringLiteral("the PDF page cannot be decrypted");
    } else {
        return true;
    }
    engine.RemoveDocument(source);
    engine.SelectDocument(target);
    return false;
}

}  // namespace

bool PdfWatermark::Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) {
    QStringList* warnings = context.warnings;
    const auto warn = [&](const QString& text) {
        if (warnings && !warnings->contains(text)) *warnings << text;
    };
    if (pdfsteam.isEmpty()) {
        error = QStringLiteral("the watermark holds no PDF page");
        return false;
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        pdfsteam.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        error = QStringLiteral("the PDF page data is not valid Base64");
        return false;
    }
    if (!allpage && pagerange.trimmed().isEmpty()) {
        error = QStringLiteral("no source pages are chosen (the page range is empty)");
        return false;
    }

    pdf::TPDFDocument* target = engine.SelectedDocument();
    const int targetPages = engine.PageCount();
    if (!OpenSource(engine, target, decoded.decoded.toStdString(), pdfpassword, error))
        return false;
    pdf::TPDFDocument* source = engine.SelectedDocument();
    // Only the pages' look is stamped: the source's form fields, document scripts and actions
    // would reach the built document without a page to sit on (and its scripts would run there).
    if (engine.StripToPages() != 1) {
        error = QStringLiteral("the PDF page could not be separated from its document's parts");
        engine.RemoveDocument(source);
        engine.SelectDocument(target);
        return false;
    }
    const int sourcePages = engine.PageCount();
    std::vector<int> kept;
    if (allpage) {
        for (int p = 1; p <= sourcePages; ++p) kept.push_back(p);
    } else {
        QStringList ignored;
        const std::optional<std::vector<int>> list =
            SourcePageList(pagerange, sourcePages, ignored, error);
        if (!ignored.isEmpty())
            warn(QStringLiteral("source pages %1 are not in the %2-page PDF and are left out")
                     .arg(ignored.join(QStringLiteral(", ")))
                     .arg(sourcePages));
        if (!list) {
            engine.RemoveDocument(source);
            engine.SelectDocument(target);
            return false;
        }
        kept = *list;
    }
    // Only the kept pages go across, in their order in the source. DeletePages answers with the
    // pages left, never 0 after a success.
    for (int p = sourcePages; p >= 1; --p) {
        if (std::binary_search(kept.begin(), kept.end(), p) || engine.DeletePages(p, 1) > 0)
            continue;
        error = QStringLiteral("page %1 of the PDF could not be left out").arg(p);
        engine.RemoveDocument(source);
        engine.SelectDocument(target);
        return false;
    }
    const int keptCount = static_cast<int>(kept.size());

    engine.SelectDocument(target);
    if (engine.MergeDocument(source, 0) != 1) {
        error = QStringLiteral("the PDF page could not be merged: %1")
                    .arg(QString::fromStdString(engine.lastMergeError()));
        engine.RemoveDocument(source);
        engine.SelectDocument(target);
        return false;
    }
    // From here on the target holds the appended pages until they are captured; on any failure
    // they are taken out again, so none reaches the output.
    const auto dropAppended = [&] {
        const int now = engine.PageCount();
        if (now > targetPages && engine.DeletePages(targetPages + 1, now - targetPages) == 0)
            error += QStringLiteral("; the pages it appended could not be taken out again");
    };
    if (engine.PageCount() != targetPages + keptCount) {
        error = QStringLiteral("merging the PDF page did not add %1 pages").arg(keptCount);
        dropAppended();
        return false;
    }
    std::vector<pdf::TPDFCapturedPage*> captured(static_cast<std::size_t>(keptCount));
    for (int k = keptCount; k >= 1; --k) {
        pdf::TPDFCapturedPage* page = engine.CapturePageEx(targetPages + k, 1);
        if (!page) {
            error = QStringLiteral("page %1 of the PDF has no usable page box")
                        .arg(kept[static_cast<std::size_t>(k - 1)]);
            dropAppended();
            return false;
        }
        captured[static_cast<std::size_t>(k - 1)] = page;
    }

    int failedPages = 0;
    const bool ok = ForEachSelectedPage(engine, *this, [&](int d) {
        pdf::TPDFCapturedPage* page = captured[static_cast<std::size_t>((d - 1) % keptCount)];
        const TIntRect pageRect = PageRectangle(engine, warnings, d);
        const int rotation = NormalizedAngle(engine.PageRotation());
        const TIntRect area =
            MarginArea(pageRect, TurnMargins({marTop, marLeft, marRight, marBottom}, rotation));
        const bool quarter = rotation == 90 || rotation == 270;
        TStampRect r;
        switch (Layout) {
            case wm_strech:
                r = {static_cast<double>(area.left), static_cast<double>(area.top),
                     static_cast<double>(area.right), static_cast<double>(area.bottom)};
                break;
            case wm_origin: {
                const int w = quarter ? pdfheight : pdfWidth, h = quarter ? pdfWidth : pdfheight;
                const TIntPoint at = AnchorBox(area, w, h, TurnPosition(position, rotation));
                r = {static_cast<double>(at.x), static_cast<double>(at.y),
                     static_cast<double>(at.x + w), static_cast<double>(at.y + h)};
                break;
            }
            case wm_fit:
            default: {
                const TRotatedBox box = RotatedBox(page->pageWidth, page->pageHeight, rotation);
                r = FitInto(area, box.width, box.height);
                break;
            }
        }
        if (!(r.width() > 0) || !(r.height() > 0)) {
            warn(QStringLiteral("page %1: no room for the PDF page").arg(d));
            return true;
        }
        pdf::TPDFCapturedPage* handle = page;
        int drawn = 0;
        switch (rotation) {
            case 90:
                drawn = engine.DrawRotatedCapturedPage(handle, r.right, r.bottom, r.height(),
                                                       r.width(), 90);
                break;
            case 180:
                drawn = engine.DrawRotatedCapturedPage(handle, r.right, r.top, r.width(),
                                                       r.height(), 180);
                break;
            case 270:
                drawn = engine.DrawRotatedCapturedPage(handle, r.left, r.top, r.height(), r.width(),
                                                       270);
                break;
            default:
                drawn = engine.DrawRotatedCapturedPage(handle, r.left, r.bottom, r.width(),
                                                       r.height(), 0);
                break;
        }
        if (context.preview) {
            engine.SetLineColor(0, 0, 0);
            engine.SetLineDash(3, 3);
            engine.DrawBox(area.left, area.top, area.width(), area.height(), 0);
            engine.SetLineDash(0, 0);
        }
        if (drawn != 1) ++failedPages;
        return drawn == 1;
    });
    if (!ok) {
        error = failedPages > 0
                    ? QStringLiteral("the PDF page could not be drawn on %1 pages").arg(failedPages)
                    : QStringLiteral("the watermark layer could not be finished");
        return false;
    }
    return true;
}

}  // namespace picadex
