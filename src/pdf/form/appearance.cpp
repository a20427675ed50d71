/*
 * Builds the normal appearance stream ("AP" "N") of a text, signature or push-button field as a
 * content stream painted with TPDFPainter. RegenerateAppearance reads the field's rectangle and
 * applies the "MK" rotation as a leading cm matrix, swapping width and height for quarter turns.
 * It then draws the background and border with DrawFrame and, for text fields only, draws the "V"
 * value with DrawValue, inset by the border width that DrawFrame returns. The content is wrapped
 * in q/Q and a /Tx marked-content sequence, then stored in a new or reused stream. When the form
 * leaves drawing to viewers, the field's appearances and those of its kids are removed instead.
 */
#include "pdf/form/appearance.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "pdf/document.h"
#include "pdf/form/appearance_string.h"
#include "pdf/form/form.h"
#include "pdf/number_format.h"
#include "pdf/objects.h"
#include "pdf/painter.h"
#include "pdf/text_encoding.h"
#include "pdf/text_writer.h"

namespace pdf {
namespace {

// The push-button flag of "Ff" (value 65536).
constexpr std::int64_t kPushButton = 1 << 16;

struct TRgb {
    double r = 0, g = 0, b = 0;
};

// A three-component colour array of an "MK" entry.
std::optional<TRgb> RgbOf(const TPDFDictionary* mk, std::string_view key) {
    // Anything other than exactly three finite numbers gives nullopt. Each component is clamped to
    // 0..1, so [2 -1 0.5] becomes (1, 0, 0.5).
    const TPDFArray* array = mk ? mk->GetArray(key) : nullptr;
    if (!array || array->Count() != 3) return std::nullopt;
    double c[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const TPDFNumeric* number = AsNumeric(array->ResolvedItem(i));
        if (!number || !std::isfinite(number->value)) return std::nullopt;
        c[i] = std::clamp(number->value, 0.0, 1.0);
    }
    return TRgb{c[0], c[1], c[2]};
}

// Removes "AP" from the field and its kids.
void RemoveAppearances(TPDFDictionary& field, std::unordered_set<TPDFDictionary*>& seen) {
    // The visited set stops cycles through "Kids", and the walk stops once more than 10000
    // dictionaries have been seen.
    if (!seen.insert(&field).second || seen.size() > 10000) return;
    field.RemoveKey("AP");
    if (const TPDFArray* kids = field.GetArray("Kids")) {
        for (std::size_t i = 0; i < kids->Count(); ++i) {
            if (TPDFDictionary* kid = AsDictionary(kids->ResolvedItem(i)))
                RemoveAppearances(*kid, seen);
        }
    }
}

// A filled polygon.
void FillPolygon(TPDFPainter& p, std::initializer_list<std::pair<double, double>> points) {
    // The first point starts the path and each later point adds a line to it; the path is then
    // closed and filled.
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            p.StartPath(x, y);
        else
            p.LineTo(x, y);
        first = false;
    }
    p.ClosePath();
    p.PaintPath(1);
}

enum class TBorder { Solid, Dashed, Beveled, Inset, Underline };

// Any other "S" value, including an empty one, draws a solid border.
TBorder BorderOf(std::string_view style) {
    if (style == "D") return TBorder::Dashed;
    if (style == "B") return TBorder::Beveled;
    if (style == "I") return TBorder::Inset;
    if (style == "U") return TBorder::Underline;
    return TBorder::Solid;
}

// Background and border in a w by h box; returns how far text keeps off the edge.
double DrawFrame(TPDFPainter& p, const TPDFDictionary& field, double w, double h) {
    const TPDFDictionary* mk = field.GetDictionary("MK");
    const TPDFDictionary* bs = field.GetDictionary("BS");
    // A border exists only when "MK" has a "BC" colour (width 1) or "BS" gives a positive width.
    // The background defaults to white for the bevel shading, but it is painted only when "BG" is
    // present.
    double width = 0;
    TBorder style = TBorder::Solid;
    TRgb background{1, 1, 1};
    if (const auto bc = RgbOf(mk, "BC")) {
        p.SetLineColor(bc->r, bc->g, bc->b);
        width = 1;
    }
    if (const auto bg = RgbOf(mk, "BG")) {
        background = *bg;
        p.SetFillColor(bg->r, bg->g, bg->b);
        p.DrawBox(0, h, w, h, 1);
    }
    if (bs) {
        if (const auto value = bs->GetNumber("W"); value && std::isfinite(*value))
            width = std::clamp(*value, 0.0, std::min(w, h) / 2);
        style = BorderOf(bs->GetText("S"));
    }
    // With no positive width nothing is stroked, and the text keeps no extra distance from the
    // edge.
    if (!(width > 0)) return 0;
    const double c = width;
    p.SetLineWidth(c);
    if (style == TBorder::Dashed) {
        const TPDFArray* dash = bs ? bs->GetArray("D") : nullptr;
        const TPDFNumeric* on = dash ? AsNumeric(dash->ResolvedItem(0)) : nullptr;
        const TPDFNumeric* off = dash ? AsNumeric(dash->ResolvedItem(1)) : nullptr;
        // Dash defaults: a missing pattern gives 3 3, and a lone first value is reused for the
        // gap, so [4] gives 4 4.
        p.SetLineDash(on ? on->value : 3, off ? off->value : (on ? on->value : 3));
    }
    if (style == TBorder::Underline) {
        // Underline strokes only the bottom edge. Other styles stroke a rectangle inset by half
        // the width, so the whole stroke stays inside the box.
        p.DrawLine(0, c / 2, w, c / 2);
    } else {
        p.DrawBox(c / 2, h - c / 2, w - c, h - c, 0);
    }
    if (style == TBorder::Beveled || style == TBorder::Inset) {
        if (style == TBorder::Beveled)
            p.SetFillColor(1, 1, 1);
        else
            p.SetFillColor(0.5, 0.5, 0.5);
        // The upper-left band lies between the outer border at c and an inner edge at 2c: white
        // for beveled, mid grey for inset.
        FillPolygon(p, {{c, h - c},
                        {w - c, h - c},
                        {w - 2 * c, h - 2 * c},
                        {2 * c, h - 2 * c},
                        {2 * c, 2 * c},
                        {c, c}});
        if (style == TBorder::Beveled)
            p.SetFillColor(background.r * 0.7, background.g * 0.7, background.b * 0.7);
        else
            p.SetFillColor(0.7, 0.7, 0.7);
        // The lower-right band: the background darkened to 70% for beveled, light grey for inset.
        FillPolygon(p, {{c, c},
                        {2 * c, 2 * c},
                        {w - 2 * c, 2 * c},
                        {w - 2 * c, h - 2 * c},
                        {w - c, h - c},
                        {w - c, c}});
    }
    // The value keeps clear of the border as drawn, bands included.
    return style == TBorder::Beveled || style == TBorder::Inset ? 2 * c : c;
}

// The field's value on one line in its font, size and colour.
void DrawValue(TPDFPainter& p, TPDFForm& form, const TPDFDictionary& field, double w, double h,
               double indent, std::string_view appearance) {
    // Nothing is drawn when the appearance string names no font that the form can resolve to
    // metrics.
    const TAppearanceString da = ParseAppearanceString(appearance);
    const TPDFFont* metrics = form.MetricsOf(da.fontName);
    if (!metrics) return;
    // A copy, so setting the resource name below leaves the form's own font object unchanged.
    TPDFFont font = *metrics;
    font.resourceName = da.fontName;
    double size = da.size.value_or(0);
    if (!std::isfinite(size)) size = 0;
    // A size of 0 (auto) or a non-finite size becomes the box height less 4, so h = 20 gives 16. A
    // box 4 high or less falls back to size 1.
    if (size == 0) size = h - 4;
    if (!(size > 0)) size = 1;
    SetTextFont(p, font, size);
    if (!da.colourOperator.empty()) {
        std::string line;
        // Keeps the string's own colour operator (rg, k or g), with each number clamped to 0..1.
        for (double component : da.colour) line += p.FormatNumber(std::clamp(component, 0.0, 1.0));
        p.textColor = {line + da.colourOperator, true};
    }
    std::string value;
    // Only a string "V" is drawn; it is decoded from a PDF text string to UTF-8 before being
    // encoded for the font.
    if (const TPDFString* v = AsString(field.GetValue("V"))) value = DecodeTextString(v->value);
    const std::string encoded = font.FromUtf8(value);
    if (encoded.empty()) return;
    const double textWidth = TextWidth(p, font, encoded);
    const double textHeight = TextHeight(p, font);
    // Left alignment keeps 2 plus the border inset from the edge. Q 1 centres without the inset,
    // and Q 2 keeps the same margin on the right. With w 100, text width 40 and indent 1: left
    // gives 3, centre gives 30 and right gives 57.
    double x = 2 + indent;
    const std::int64_t q = field.GetInteger("Q", 0);
    if (q == 1)
        x = (w - textWidth) / 2;
    else if (q == 2)
        x = w - 2 - indent - textWidth;
    // Centres the text height in the box, then lifts the baseline by the font's box bottom scaled
    // from thousandths to the text size.
    const double y = (h - textHeight) / 2 - font.boxBottom * size / 1000;
    DrawTextLine(p, font, x, y, encoded);
}

}  // namespace

void RegenerateAppearance(TPDFDocument& document, TPDFForm& form, TPDFDictionary& field) {
    // In this case nothing is built; only the stored appearances of the field and its kids are
    // removed.
    if (form.ViewerDrawsFields()) {
        std::unordered_set<TPDFDictionary*> seen;
        RemoveAppearances(field, seen);
        return;
    }
    const std::string kind = field.GetText("FT");
    const bool text = kind == "Tx";
    // Only text fields, signatures and push buttons get a drawn appearance; check boxes, radio
    // buttons and choice fields return unchanged.
    const bool drawn =
        text || kind == "Sig" || (kind == "Btn" && (field.GetInteger("Ff", 0) & kPushButton) != 0);
    if (!drawn) return;
    const TPDFArray* rect = field.GetArray("Rect");
    // Rect must hold four numbers; corners in either order are accepted, because only absolute
    // differences are used.
    if (!rect || rect->Count() != 4) return;
    double r[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const TPDFNumeric* number = AsNumeric(rect->ResolvedItem(i));
        if (!number) return;
        r[i] = number->value;
    }
    const double W = std::abs(r[2] - r[0]), H = std::abs(r[3] - r[1]);
    // Zero, NaN or unwritable sizes return before the field is changed.
    if (!(W > 0) || !(H > 0) || !IsWritableNumber(W) || !IsWritableNumber(H)) return;

    TPDFStructure& s = document.structure();
    const TPDFDictionary* mk = field.GetDictionary("MK");
    std::int64_t rotation = mk ? mk->GetInteger("R", 0) : 0;
    // Normalises negative and large angles into 0..359, so -90 becomes 270 and 450 becomes 90.
    // Angles that are not multiples of 90 draw unrotated.
    rotation = ((rotation % 360) + 360) % 360;
    const bool turned = rotation == 90 || rotation == 270;
    // The drawing space after rotation: for 90 and 270 degrees, width and height trade places.
    const double w = turned ? H : W, h = turned ? W : H;

    TPDFPainter p;
    p.precision = s.precision;
    if (rotation == 90 || rotation == 180 || rotation == 270) {
        const char* matrix = rotation == 90    ? "0 1 -1 0 "
                             : rotation == 180 ? "-1 0 0 -1 "
                                               : "0 -1 1 0 ";
        // The translation keeps the rotated drawing inside the unrotated BBox. For 90 degrees with
        // W 100 and H 20, the matrix 0 1 -1 0 100 0 maps drawing point (x, y) to (100 - y, x). The
        // 20 by 100 drawing space then fills the 100 by 20 box.
        const double e = rotation == 270 ? 0 : W, f = rotation == 90 ? 0 : H;
        p.AppendLine(matrix + p.FormatNumber(e) + FormatNumber(f, p.precision));
        p.AppendLine("cm");
    }
    const double indent = DrawFrame(p, field, w, h);
    std::string appearance = field.GetText("DA");
    // Falls back to the form's "DA" when the field has none.
    if (appearance.empty()) appearance = form.dictionary().GetText("DA");
    if (text) DrawValue(p, form, field, w, h, indent, appearance);

    // Trailing newlines are trimmed so the checks below see the real end. The content is made to
    // start with "q " and end with " Q"; even empty content becomes "q  Q".
    std::string content = p.Content();
    while (!content.empty() && content.back() == '\n') content.pop_back();
    if (content.rfind("q ", 0) != 0) content = "q " + content;
    if (content.size() < 2 || content.compare(content.size() - 2, 2, " Q") != 0) content += " Q";
    content = "/Tx BMC " + content + " EMC";

    // An existing "AP" dictionary and "N" stream are reused; only missing ones are created.
    TPDFDictionary* ap = field.GetDictionary("AP");
    if (!ap) {
        ap = s.NewDictionary();
        field.SetValue("AP", ap);
    }
    TPDFStream* normal = AsStream(ap->GetValue("N"));
    if (!normal) {
        normal = s.NewStream();
        // A new stream must be indirect before it can be linked. If that fails, "N" is not set and
        // nothing more is written.
        if (!document.AddIndirect(normal)) return;
        ap->SetValue("N", normal);
    }
    TPDFDictionary& n = normal->dictionary();
    // The BBox uses the unrotated size, since the rotation is already inside the content.
    n.SetValue("BBox", s.NewArray({0, 0, W, H}));
    n.SetValue("Subtype", s.CommonName("Form"));
    if (TPDFDictionary* resources = form.dictionary().GetDictionary("DR")) {
        // The form's "DR" is made indirect when it is not, and is then shared as the stream's
        // resources.
        if (!resources->indirect) document.AddIndirect(resources);
        n.SetValue("Resources", resources);
    }
    normal->SetData(std::move(content), true);
}

}  // namespace pdf
