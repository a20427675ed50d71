// Drawing a text watermark: font choice, placement by layout, tiling and the shadow pass.
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "pdf/vellix.h"
#include "watermark/page_loop.h"
#include "watermark/placeholders.h"
#include "watermark/text_watermark.h"
#include "watermark/watermark_link.h"

namespace picadex {
namespace {

// More tiles than this on one page are not drawn: the page would be unusable anyway.
constexpr long long kMaxTilesPerPage = 4096;

// The engine takes UTF-8 strings.
std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Every distinct character of `text`, ascending, as the subset of an embedded font.
std::string SubsetCharacters(const QString& text) {
    // Sorting then std::unique leaves each code point once; for example "abca" gives "abc".
    std::vector<char32_t> characters;
    for (char32_t c : text.toUcs4()) characters.push_back(c);
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()))
        .toStdString();
}

// Splits a colour held with red in the low byte into three 0..1 components; for example 8421504
// gives 128/255 each.
void Components(int colour, double& r, double& g, double& b) {
    const auto c = static_cast<std::uint32_t>(colour);
    r = (c & 0xFF) / 255.0;
    g = ((c >> 8) & 0xFF) / 255.0;
    b = ((c >> 16) & 0xFF) / 255.0;
}

// Line `page` (1-based) of the text, lines split at any line break.
QString LineOf(const QString& text, int page) {
    // Carriage-return pairs become one break first, so "\r\n" is not split into two lines.
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normal.split(QLatin1Char('\n'));
    // A page beyond the last line, or below 1, gets an empty string and so draws nothing.
    return page >= 1 && page <= lines.size() ? lines[page - 1] : QString();
}

// What one page draws with.
struct TPageText {
    // Bound to the engine so DrawBoxText can read the selected font and text size.
    pdf::TVellix& engine;
    std::string text;
    double width = 0, height = 0;  // measured at the page's size
    int angle = 0;
};

// Draws with the text box's bottom-left corner at (x, y): the engine draws at the baseline,
// which lies the font's descent above that corner.
bool DrawBoxText(const TPageText& page, double x, double y) {
    pdf::TVellix& engine = page.engine;
    const pdf::TPDFFont* font = engine.SelectedFont();
    // boxBottom is in thousandths of the text size and negative below the baseline; for boxBottom
    // -212 at size 24, descent is 5.088.
    const double descent = font ? -font->boxBottom * engine.GetTextSize() / 1000.0 : 0;
    const double radians = page.angle * std::numbers::pi / 180;
    // Moves the corner along the text's rotated upward direction: at 0 degrees by is y - 5.088
    // with bx unchanged; at 90 degrees bx is x - 5.088 with by unchanged.
    const double bx = x - descent * std::sin(radians), by = y - descent * std::cos(radians);
    return engine.DrawRotatedText(bx, by, page.angle, page.text) == 1;
}

}  // namespace

bool TextWatermark::Draw(pdf::TVellix& engine, const TDrawContext& context, QString& error) {
    // A default environment is built only when the context brings none, so the reference below
    // always has an object to bind to.
    const TExpansionEnvironment fallback =
        context.environment ? TExpansionEnvironment() : TExpansionEnvironment::Current();
    const TExpansionEnvironment& environment =
        context.environment ? *context.environment : fallback;
    QStringList* warnings = context.warnings;
    // Each distinct warning is kept once even though the page loop repeats them.
    const auto warn = [&](const QString& text) {
        if (warnings && !warnings->contains(text)) *warnings << text;
    };

    // The shadow is drawn first so the text lands over it; the copy has Shadowuse cleared, so the
    // recursion stops after one level.
    if (Shadowuse) {
        auto shadow =
            std::unique_ptr<TextWatermark>(static_cast<TextWatermark*>(Clone().release()));
        shadow->Shadowuse = false;
        shadow->Opacity = std::clamp(Shadowopacity, 0, 255);
        shadow->fontcolor = shadowColor;
        // Links and the preview box belong to the main pass only, so they are not added twice.
        shadow->LinkAdd = false;
        // The angle is relative to the text's rotation; with shadowangle 30, Rotation 0 and
        // distance 10 the offset is dx 8.66, dy 5.
        const double t = (static_cast<double>(shadowangle) - Rotation) * std::numbers::pi / 180;
        const double distance = std::isfinite(shadowdistance) ? shadowdistance : 0;
        TDrawContext shadowContext = context;
        shadowContext.preview = false;
        shadowContext.dx = std::cos(t) * distance;
        shadowContext.dy = std::sin(t) * distance;
        if (!shadow->Draw(engine, shadowContext, error)) {
            error = QStringLiteral("the shadow could not be drawn: ") + error;
            return false;
        }
    }
    // Document and date/time placeholders are expanded once for all pages; page numbers are
    // expanded per page below.
    const TDocumentValues document = TDocumentValues::Of(engine);
    const QString expanded =
        ExpandDateTime(ExpandText(Text, &document, context.filePath, environment), DTDateMethod,
                       DTTimeMethod, DTDateFormat, DtTimeFormat, environment);

    // The font, before the page loop. A subset holds what any page can draw: the expanded
    // text, the lines of a text list, and every digit a page number may need.
    pdf::TPDFFont* font = nullptr;
    if (StandardFont >= 0 && StandardFont <= 13) {
        font = engine.AddStandardFont(StandardFont);
    } else if (Embed) {
        // The subset takes the expanded text and the raw Text (whose lines a text list draws),
        // with the page-number digits added.
        font = engine.AddSubsettedFont(Utf8(fontname), 2,
                                       SubsetCharacters(WithPageNumberDigits(expanded + Text)));
    } else {
        font = engine.AddTrueTypeFont(Utf8(fontname), 0);
    }
    // A missing font is only warned about here; each page then falls back to standard font 4.
    if (!font) {
        warn(QStringLiteral("the font \"%1\" could not be added (%2); Helvetica is used")
                 .arg(fontname, QString::fromStdString(engine.lastFontError())));
    } else if (!font->family.empty() && StandardFont > 13 &&
               QString::fromStdString(font->family).compare(fontname, Qt::CaseInsensitive) != 0) {
        warn(QStringLiteral("the font \"%1\" is not installed; \"%2\" is used")
                 .arg(fontname, QString::fromStdString(font->family)));
    }

    const TWatermarkLink link = LinkOf(*this);
    const double size = std::abs(static_cast<double>(fontsize));
    double red, green, blue;
    Components(fontcolor, red, green, blue);
    int failedPages = 0, dropped = 0;

    // Returning true skips a page without counting it as failed; false counts it and ends the call
    // with an error.
    const bool ok = ForEachSelectedPage(engine, *this, [&](int d) {
        if (!font) font = engine.AddStandardFont(4);
        if (!font || engine.SelectFont(font) != 1) return false;
        // A text list takes the raw line for page d, without the document and date/time expansion.
        const QString pageText = ExpandPageNumber(TextList ? LineOf(Text, d) : expanded, d);
        engine.SetTextSize(size);
        engine.SetTextColor(red, green, blue);

        const TIntRect pageRect = PageRectangle(engine, warnings, d);
        const int rotation = NormalizedAngle(engine.PageRotation());
        TIntRect area =
            MarginArea(pageRect, TurnMargins({marTop, marLeft, marRight, marBottom}, rotation));
        // The shadow offset moves the whole area, so every layout and tile shifts together.
        const int ddx = RoundEven(context.dx), ddy = RoundEven(context.dy);
        area = {area.left + ddx, area.top + ddy, area.right + ddx, area.bottom + ddy};
        const int angle = NormalizedAngle(static_cast<long long>(Rotation) + rotation);
        const TwmPosition position = TurnPosition(Position, rotation);

        TPageText page{engine, Utf8(pageText), 0, 0, angle};
        page.width = engine.GetTextWidth(page.text);
        page.height = engine.GetTextHeight();
        // Summed over pages and reported once after the loop.
        dropped += engine.LastDroppedCharacters();
        if (highlight) {
            double hr, hg, hb;
            Components(highlightColor, hr, hg, hb);
            engine.SetTextHighlightColor(hr, hg, hb);
            engine.SetTextHighlight(1);
        } else {
            engine.SetTextHighlight(0);
        }

        bool drawn = true;
        std::optional<TLinkBox> linkBox;  // where the text went, once drawn
        // The bounding box of the rotated text and where, inside it, the draw corner lies.
        const TRotatedBox box = RotatedBox(page.width, page.height, angle);
        // An empty text (or one the font cannot show) has nothing to draw.
        if (!page.text.empty() && page.width > 0 && page.height > 0) {
            const double aw = area.width(), ah = area.height();
            // The scale and insets that fit the box into an aw by ah area, centred.
            const auto stretch = [&](double& f, double& mx, double& my) {
                // k is the box's width over height and K the area's; a zero height stands in as
                // 999999 so the comparison still chooses a branch.
                const double k = box.height == 0 ? 999999 : box.width / box.height;
                const double K = ah == 0 ? 999999 : aw / ah;
                // A wider area fits by height; for a 200 by 50 box in a 400 by 300 area (k 4, K
                // 1.33) the else branch gives f 2, mx 0 and my 100.
                if (K > k) {
                    f = ah / box.height;
                    mx = (aw - ah * k) / 2;
                    my = 0;
                } else {
                    f = aw / box.width;
                    mx = 0;
                    my = (ah - aw / k) / 2;
                }
                // A zero or non-finite scale makes the caller skip the page without failing it.
                return std::isfinite(f) && f > 0;
            };
            const TIntRect sheet{0, 0, RoundEven(engine.PageWidth()),
                                 RoundEven(engine.PageHeight())};
            if (IsTile) {
                const bool stretched = Layout == wm_strech;
                double f = 1, mx = 0, my = 0;
                if (stretched && !stretch(f, mx, my)) return true;
                // A stretched tile fills the whole area; otherwise it is the rounded box. Gaps are
                // added in both cases.
                const double cellW = (stretched ? aw : RoundEven(box.width)) + double(Tilew);
                const double cellH = (stretched ? ah : RoundEven(box.height)) + double(Tileh);
                const std::optional<TTileGrid> grid =
                    TilingGrid(area.left, area.top, cellW, cellH, sheet, kMaxTilesPerPage);
                if (!grid) {
                    // Tells apart cells too small to tile from a grid with no tile on the sheet or
                    // too many tiles.
                    if (cellW < 1 || cellH < 1)
                        warn(
                            QStringLiteral("the tiles have no room (gaps %1, %2); nothing is tiled")
                                .arg(Tilew)
                                .arg(Tileh));
                    else
                        warn(QStringLiteral("tiling leaves no tile on the page or needs more than "
                                            "%1 tiles; nothing is tiled")
                                 .arg(kMaxTilesPerPage));
                    return true;
                }
                const double px = stretched ? RoundEven(mx + box.drawX * f) : box.drawX;
                const double py = stretched ? RoundEven(my + box.drawY * f) : box.drawY;
                // The scaled size is set once for all tiles and restored after them so later
                // measuring sees the page's size.
                if (stretched) engine.SetTextSize(size * f);
                for (long long r = 0; r < grid->rows && drawn; ++r) {
                    for (long long c = 0; c < grid->columns && drawn; ++c) {
                        drawn = DrawBoxText(page, grid->left + px + static_cast<double>(c) * cellW,
                                            grid->top + py + static_cast<double>(r) * cellH);
                    }
                }
                if (stretched) engine.SetTextSize(size);
                // Tiles cover the page, so the link covers the whole page rectangle.
                linkBox = LinkBoxOf(pageRect);
            } else if (Layout == wm_strech) {
                double f = 1, mx = 0, my = 0;
                if (!stretch(f, mx, my)) return true;
                engine.SetTextSize(size * f);
                drawn = DrawBoxText(page, RoundEven(mx + area.left + box.drawX * f),
                                    RoundEven(my + area.top + box.drawY * f));
                engine.SetTextSize(size);
                // The link box follows the rotated box at the scaled size, offset by the centring
                // insets.
                const TRotatedBox scaled = RotatedBox(page.width * f, page.height * f, angle);
                const double left = area.left + RoundEven(mx), top = area.top + RoundEven(my);
                linkBox = TLinkBox{left, top, left + scaled.width, top + scaled.height};
            } else {
                // Anchors the rounded box in the area at the turned position; the draw corner is
                // then offset inside it.
                const TIntPoint at =
                    AnchorBox(area, RoundEven(box.width), RoundEven(box.height), position);
                drawn = DrawBoxText(page, at.x + box.drawX, at.y + box.drawY);
                linkBox = LinkBoxOf(
                    {at.x, at.y, at.x + RoundEven(box.width), at.y + RoundEven(box.height)});
            }
        }
        // Highlighting is switched off so drawing that follows on the page is not highlighted.
        if (highlight) engine.SetTextHighlight(0);
        if (drawn && linkBox) AddWatermarkLinks(engine, link, *linkBox, d, warnings);
        // The preview outlines the margin area with a dashed box and resets the dash for later
        // drawing.
        if (context.preview) {
            engine.SetLineColor(0, 0, 0);
            engine.SetLineDash(3, 3);
            engine.DrawBox(area.left, area.top, area.width(), area.height(), 0);
            engine.SetLineDash(0, 0);
        }
        if (!drawn) ++failedPages;
        return drawn;
    });
    // One warning for the whole call, counting characters dropped on every page.
    if (dropped > 0)
        warn(QStringLiteral("%1 characters the font cannot show were left out").arg(dropped));
    if (!ok) {
        error = failedPages > 0
                    ? QStringLiteral("the text could not be drawn on %1 pages").arg(failedPages)
                    : QStringLiteral("the watermark layer could not be finished");
        return false;
    }
    return true;
}

}  // namespace picadex
