/*
 * Draws a text watermark onto a page image the way a build would place it. PreviewText expands the
 * text, and TTextMeasurer measures it through a PDF engine. DrawTextPreview then paints it with
 * QPainter onto a transparent layer, either once at its anchor, once fitted to the margin area, or
 * as a grid of tiles, and blends that layer onto the page at the item's opacity. A shadow is drawn
 * first, by a recursive call on a modified clone. The measurer keeps its engine and fonts between
 * calls, so one measurer should serve a whole editing session.
 */
#include "app/watermark_dialogs/text_preview.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "pdf/font/font.h"
#include "pdf/vellix.h"
#include "watermark/placeholders.h"
#include "watermark/placement.h"
#include "watermark/text_watermark.h"

namespace picadex {

namespace {

// As many tiles as the document drawing allows on a page.
constexpr long long kMaxTiles = 4096;
// When the cache already holds more than this many fonts, the next new key replaces the whole
// engine and empties the cache.
constexpr std::size_t kMaxCachedFonts = 64;

// Every distinct character of `text`, ascending, as UTF-8: the subset an embedded font gets.
std::string SubsetCharacters(const QString& text) {
    // Code points are collected as UCS-4 so that characters outside the basic plane sort and
    // deduplicate as single values; for example "abba" gives "ab".
    std::vector<char32_t> characters;
    for (char32_t c : text.toUcs4()) characters.push_back(c);
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()))
        .toStdString();
}

// The family and style a standard font is shown in.
QFont StandardQtFont(int index) {
    // Indexes 0–3 map to Courier, 4–7 to Helvetica, 8–11 to Times and 12 to Symbol, because
    // min(index / 4, 3) sends 12 to the last family; 13 is handled apart.
    static const std::array<const char*, 4> families{"Courier", "Helvetica", "Times", "Symbol"};
    QFont font;
    if (index == 13) {
        font.setFamily(QStringLiteral("Dingbats"));
        return font;
    }
    font.setFamily(QString::fromLatin1(families[static_cast<std::size_t>(std::min(index / 4, 3))]));
    // Only the first twelve indexes carry a style; for example 6 is Helvetica style 2, giving bold
    // and italic, and 10 is Times style 2, giving italic only.
    if (index < 12) {
        const int style = index % 4;
        // Courier and Helvetica: plain, bold, bold oblique, oblique; Times: roman, bold, italic,
        // bold italic.
        const bool times = index >= 8;
        font.setBold(times ? (style == 1 || style == 3) : (style == 1 || style == 2));
        font.setItalic(style >= 2);
    }
    return font;
}

// The style bits only add bold or italic on top of a standard font's own style and never remove
// it, while underline and strike-out are set from bits 4 and 8 directly; a non-empty `family` from
// the measurer takes precedence over the stored font name.
QFont PreviewFont(const TextWatermark& item, const QString& family) {
    QFont font;
    if (item.StandardFont >= 0 && item.StandardFont <= 13) {
        font = StandardQtFont(item.StandardFont);
    } else {
        font.setFamily(family.isEmpty() ? item.fontname : family);
    }
    const int style = item.fontstyle;
    if (style & 1) font.setBold(true);
    if (style & 2) font.setItalic(true);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The low byte is red, the next green and the third blue, so 0x0000FF is pure red; any higher byte
// is ignored.
QColor ColourOf(int value) {
    const auto c = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

TTextMeasurer::TTextMeasurer() : engine_(std::make_unique<pdf::TVellix>()) {}

TTextMeasurer::~TTextMeasurer() = default;

// Standard fonts are keyed "#index". Other fonts are keyed by name and subset, and a font that is
// not embedded gets an empty subset, giving one key per name. The subset covers both the expanded
// text and the raw item text with page-number digits added, so one cached subset can measure
// either.
pdf::TPDFFont* TTextMeasurer::fontFor(const TextWatermark& item, const QString& text) {
    const bool standard = item.StandardFont >= 0 && item.StandardFont <= 13;
    // An embedded subset measures by the glyphs it holds, as the document's does.
    const std::string subset =
        !standard && item.Embed ? SubsetCharacters(WithPageNumberDigits(text + item.Text)) : "";
    const QString key = standard
                            ? QStringLiteral("#%1").arg(item.StandardFont)
                            : item.fontname + QLatin1Char('|') + QString::fromStdString(subset);
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    // Each subset is a font of its own; a long editing session is not to grow the document
    // without end.
    if (fonts_.size() > kMaxCachedFonts) {
        // Replacing the engine drops every font it held, which is why the cache is cleared with
        // it.
        engine_ = std::make_unique<pdf::TVellix>();
        fonts_.clear();
    }
    pdf::TPDFFont* font = nullptr;
    if (standard) {
        font = engine_->AddStandardFont(item.StandardFont);
    } else if (item.Embed) {
        font = engine_->AddSubsettedFont(item.fontname.toStdString(), 2, subset);
    } else {
        font = engine_->AddTrueTypeFont(item.fontname.toStdString(), 0);
    }
    // The document falls back to Helvetica as well.
    if (!font) font = engine_->AddStandardFont(4);
    fonts_[key] = font;
    return font;
}

TTextMeasurer::TMeasure TTextMeasurer::Measure(const TextWatermark& item, const QString& text,
                                               double size) {
    TMeasure measure;
    pdf::TPDFFont* font = fontFor(item, text);
    // Any step the engine does not answer with 1 leaves the all-zero measure, which makes
    // DrawTextPreview draw no text.
    if (!font || engine_->SelectFont(font) != 1 || engine_->SetTextSize(size) != 1) return measure;
    measure.width = engine_->GetTextWidth(text.toStdString());
    measure.height = engine_->GetTextHeight();
    // boxBottom is in thousandths of the size and negative below the baseline; for example
    // boxBottom -212 at size 20 gives a descent of 4.24.
    measure.descent = -font->boxBottom * size / 1000.0;
    // Only a TrueType or embedded font reports a family, so PreviewFont draws in the face the
    // engine actually resolved.
    if (font->kind != pdf::FontKind::Standard)
        measure.family = QString::fromStdString(font->family);
    return measure;
}

// Placeholders are expanded first, then date and time, and page numbers last, each as page 1.
QString PreviewText(const TextWatermark& item) {
    const TExpansionEnvironment environment = TExpansionEnvironment::Current();
    const QString expanded =
        ExpandDateTime(ExpandText(item.Text, nullptr, QString(), environment), item.DTDateMethod,
                       item.DTTimeMethod, item.DTDateFormat, item.DtTimeFormat, environment);
    return ExpandPageNumber(expanded, 1);
}

void DrawTextPreview(QImage& page, const TextWatermark& item, bool frame, double dx, double dy,
                     TTextMeasurer& measurer) {
    if (page.isNull()) return;
    // The shadow is drawn before the text so the text lands on top of it. The clone takes the
    // shadow's opacity and colour and is drawn without a frame. Its offset direction is the shadow
    // angle minus the rotation; for example, angle 90, rotation 0 and distance 10 give dx 0 and dy
    // 10, which is 10 pixels down the image.
    if (item.Shadowuse) {
        auto copy = item.Clone();
        auto* text = static_cast<TextWatermark*>(copy.get());
        text->Shadowuse = false;
        text->Opacity = std::clamp(item.Shadowopacity, 0, 255);
        text->fontcolor = item.shadowColor;
        text->LinkAdd = false;
        const double t =
            (static_cast<double>(item.shadowangle) - item.Rotation) * std::numbers::pi / 180;
        const double distance = std::isfinite(item.shadowdistance) ? item.shadowdistance : 0;
        DrawTextPreview(page, *text, false, std::cos(t) * distance, std::sin(t) * distance,
                        measurer);
    }

    const TIntRect sheet{0, 0, page.width(), page.height()};
    const TIntRect frameArea =
        MarginArea(sheet, {item.marTop, item.marLeft, item.marRight, item.marBottom});
    // A shadow beyond any page is still beyond it a million points away.
    constexpr int kFar = 1000000;
    // Clamping keeps the offsets added to the integer margin area within int range for any shadow
    // distance.
    const int ddx = std::clamp(RoundEven(dx), -kFar, kFar);
    const int ddy = std::clamp(RoundEven(dy), -kFar, kFar);
    const TIntRect area{frameArea.left + ddx, frameArea.top + ddy, frameArea.right + ddx,
                        frameArea.bottom + ddy};
    const int angle = NormalizedAngle(item.Rotation);
    const QString text = PreviewText(item);
    // A negative stored size draws as its absolute value.
    const double size = std::abs(static_cast<double>(item.fontsize));
    const TTextMeasurer::TMeasure measure = measurer.Measure(item, text, size);

    // A separate transparent layer gets the opacity applied once to the whole text, so overlapping
    // tiles or glyphs do not darken where they overlap.
    QImage layer(page.size(), QImage::Format_ARGB32_Premultiplied);
    layer.setDotsPerMeterX(page.dotsPerMeterX());
    layer.setDotsPerMeterY(page.dotsPerMeterY());
    layer.fill(Qt::transparent);
    // With nothing to draw, the layer stays empty, but the frame is still drawn.
    if (!text.isEmpty() && measure.width > 0 && measure.height > 0 && size > 0) {
        QPainter painter(&layer);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setPen(ColourOf(item.fontcolor));
        QFont font = PreviewFont(item, measure.family);
        // Draws with the text box's bottom-left corner at (x, y), turned about it.
        const auto draw = [&](double x, double y, double scale) {
            painter.save();
            painter.translate(x, y);
            // Qt turns clockwise on a y-down image, so negating the angle turns the text
            // counter-clockwise, as a PDF rotation does.
            painter.rotate(-angle);
            font.setPointSizeF(std::max(size * scale, 0.1));
            painter.setFont(font);
            // The baseline sits `descent` above the point, so the rotation pivot is the box's
            // bottom-left corner.
            painter.drawText(QPointF(0, -measure.descent * scale), text);
            painter.restore();
        };
        const TRotatedBox box = RotatedBox(measure.width, measure.height, angle);
        const double aw = area.width(), ah = area.height();
        // Fits the rotated box into the area while keeping its aspect ratio and centres it on the
        // slack axis. For example, an area of 500×700 and a box of 200×50 give K ≈ 0.71 < k = 4,
        // so f = 2.5, mx = 0 and my = (700 − 125) / 2 = 287.5. It fails when f is not finite and
        // positive, for example when the box width is zero.
        const auto stretch = [&](double& f, double& mx, double& my) {
            const double k = box.height == 0 ? 999999 : box.width / box.height;
            const double K = ah == 0 ? 999999 : aw / ah;
            if (K > k) {
                f = ah / box.height;
                mx = (aw - ah * k) / 2;
                my = 0;
            } else {
                f = aw / box.width;
                mx = 0;
                my = (ah - aw / k) / 2;
            }
            return std::isfinite(f) && f > 0;
        };
        const bool stretched = item.Layout == TWatermarkItem::wm_strech;
        if (item.IsTile) {
            // The grid starts where the document's does: at the margin area's top-left.
            double f = 1, mx = 0, my = 0;
            if (!stretched || stretch(f, mx, my)) {
                // A stretched tile fills the whole margin area; a fixed tile is the rounded box;
                // both add the item's gaps.
                const double cellW =
                    (stretched ? aw : RoundEven(box.width)) + static_cast<double>(item.Tilew);
                const double cellH =
                    (stretched ? ah : RoundEven(box.height)) + static_cast<double>(item.Tileh);
                // The grid is capped at kMaxTiles; when TilingGrid gives nothing, the loops draw
                // no tile.
                const std::optional<TTileGrid> grid =
                    TilingGrid(area.left, area.top, cellW, cellH, sheet, kMaxTiles);
                const double px = stretched ? RoundEven(mx + box.drawX * f) : box.drawX;
                const double py = stretched ? RoundEven(my + box.drawY * f) : box.drawY;
                for (long long r = 0; grid && r < grid->rows; ++r) {
                    for (long long c = 0; c < grid->columns; ++c) {
                        draw(grid->left + px + static_cast<double>(c) * cellW,
                             grid->top + py + static_cast<double>(r) * cellH, f);
                    }
                }
            }
        } else if (stretched) {
            double f = 1, mx = 0, my = 0;
            if (stretch(f, mx, my)) {
                draw(RoundEven(mx + area.left + box.drawX * f),
                     RoundEven(my + area.top + box.drawY * f), f);
            }
        } else {
            const TIntPoint at =
                AnchorBox(area, RoundEven(box.width), RoundEven(box.height), item.Position);
            draw(at.x + box.drawX, at.y + box.drawY, 1);
        }
    }

    QPainter painter(&page);
    // Stored opacity runs from 0 to 255 and is clamped before being scaled to Qt's 0–1 range.
    painter.setOpacity(std::clamp(item.Opacity, 0, 255) / 255.0);
    painter.drawImage(QPoint(0, 0), layer);
    painter.setOpacity(1);
    if (frame) {
        // The frame ignores the item's opacity. The half-pixel inset puts the 1-pixel dotted line
        // on pixel centres just inside the margin area.
        painter.setPen(QPen(Qt::blue, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(frameArea.left + 0.5, frameArea.top + 0.5, frameArea.width() - 1,
                                frameArea.height() - 1));
    }
}

}  // namespace picadex
