/*
 * Builds the text of a PDF content stream. Graphics state lines (colours, line style, dash, text
 * settings) are kept with a pending flag and written only when a drawing call needs them, and
 * shapes and paths are then appended one line at a time with numbers formatted to `precision`.
 * LoadContent seeds the text from an existing stream, drawing calls append to it and set dirty_,
 * and Content returns it with a final newline. Path segments collect in path_ from StartPath or
 * MoveTo until PaintPath writes them together with any pending state.
 */
#include "pdf/painter.h"

#include <algorithm>
#include <cmath>

#include "pdf/number_format.h"

namespace pdf {
namespace {

// 4 (sqrt 2 - 1) / 3: Bezier handles that approximate a quarter circle.
constexpr double kKappa = 0.5522847498307935;

// The NaN check is needed because std::clamp returns NaN unchanged. Otherwise 1.4 becomes 1 and
// -0.2 becomes 0.
double Clamp01(double value) {
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

}  // namespace

TPDFPainter::TPDFPainter() {
    Reset();
}

// Every state line starts pending, so the first shape or text drawn writes its defaults. The empty
// font line is never written, but writing it still clears its flag.
void TPDFPainter::Reset() {
    textColor = {"0 0 0 rg", true};
    fillColor = {"1 1 1 rg", true};
    strokeColor = {"0 0 0 RG", true};
    lineStyle = {"1 w", true};
    dash = {"[] 0 d", true};
    highlightColor = {"0.5 0.5 0.5 rg", true};
    textOutlineColor = {"0 0 0 RG", true};
    horizontalScaling = {"100 Tz", true};
    rise = {"0 Ts", true};
    spacing = {"0 Tw 0 Tc", true};
    font = {"", true};
    renderMode = {"0 Tr", true};
    horizontalScalingValue = 100;
    riseValue = wordSpacing = charSpacing = 0;
    fontSize = 0;
    highlightMode = 0;
    textX = textY = 0;
    lineWidth = 1;
    lineCap = lineJoin = 0;
    text_.clear();
    dirty_ = false;
    path_.clear();
    pathStarted_ = false;
}

// Covers ten state lines; highlightColor and textOutlineColor keep their flags.
void TPDFPainter::MarkAllPending() {
    for (StateLine* state : {&textColor, &fillColor, &strokeColor, &lineStyle, &dash,
                             &horizontalScaling, &rise, &spacing, &font, &renderMode}) {
        state->pending = true;
    }
}

// A trailing space keeps appended operators apart from the loaded text. Empty or single-space
// input ends as an empty text. dirty_ stays false because the text matches its stream.
void TPDFPainter::LoadContent(std::string text) {
    if (text.empty() || text.back() != ' ') text += ' ';
    if (text == " ") text.clear();
    text_ = std::move(text);
    dirty_ = false;
}

// Removes `line` only when it ends the text followed by '\n'. For example, "q\nQ\n" with line "Q"
// gives size 2, and the character before it is '\n', so the text becomes "q\n".
bool TPDFPainter::RemoveLastLine(std::string_view line) {
    const std::size_t size = line.size() + 1;
    if (text_.size() < size || text_.compare(text_.size() - size, line.size(), line) != 0 ||
        text_.back() != '\n') {
        return false;
    }
    // Only a whole line counts.
    if (text_.size() > size && text_[text_.size() - size - 1] != '\n') return false;
    text_.resize(text_.size() - size);
    dirty_ = true;
    return true;
}

// A text loaded through LoadContent ends in a space, so the newline is added here.
std::string TPDFPainter::Content() const {
    if (!text_.empty() && text_.back() == '\n') return text_;
    return text_ + '\n';
}

void TPDFPainter::AppendLine(std::string_view line) {
    text_ += line;
    text_ += '\n';
    dirty_ = true;
}

// The trailing space lets formatted pieces be concatenated straight into operand lists such as "x
// y m".
std::string TPDFPainter::FormatNumber(double value) const {
    std::string text;
    pdf::AppendNumber(text, value, precision);
    text += ' ';
    return text;
}

void TPDFPainter::AppendNumber(double value) {
    pdf::AppendNumber(text_, value, precision);
    text_ += ' ';
    dirty_ = true;
}

// Writes only when pending. WriteAlways below writes regardless, and both clear the flag.
void TPDFPainter::WritePending(StateLine& state) {
    if (!state.pending) return;
    if (!state.line.empty()) AppendLine(state.line);
    state.pending = false;
}

void TPDFPainter::WriteAlways(StateLine& state) {
    if (!state.line.empty()) AppendLine(state.line);
    state.pending = false;
}

std::string TPDFPainter::Colour(double r, double g, double b, std::string_view op) const {
    return FormatNumber(Clamp01(r)) + FormatNumber(Clamp01(g)) + FormatNumber(Clamp01(b)) +
           std::string(op);
}

// Fill colour and text colour both use the "rg" operator, so text colour has to be restated before
// the next text.
void TPDFPainter::SetFillColor(double r, double g, double b) {
    fillColor = {Colour(r, g, b, "rg"), true};
    textColor.pending = true;
}

void TPDFPainter::SetLineColor(double r, double g, double b) {
    strokeColor = {Colour(r, g, b, "RG"), true};
}

void TPDFPainter::SetLineWidth(double width) {
    lineWidth = width;
    lineStyle = {FormatNumber(width) + " w " + std::to_string(lineCap) + " J " +
                     std::to_string(lineJoin) + " j",
                 true};
}

void TPDFPainter::SetLineDash(double dashLength, double gap) {
    // The comparisons are negated so that NaN, like any value below 0.1, gives a solid line.
    if (!(dashLength >= 0.1) || !(gap >= 0.1)) {
        dash = {"[] 0 d", true};
    } else {
        dash = {"[ " + FormatNumber(dashLength) + FormatNumber(gap) + "] 0 d", true};
    }
}

// Writes only stroke state and skips AfterShape, so fill colour and text colour stay as they were.
void TPDFPainter::DrawLine(double x1, double y1, double x2, double y2) {
    WritePending(strokeColor);
    WritePending(lineStyle);
    WritePending(dash);
    AppendLine(FormatNumber(x1) + FormatNumber(y1) + "m " + FormatNumber(x2) + FormatNumber(y2) +
               "l S");
}

// Option 0 strokes, 1 fills, and 2 fills and strokes. Any other value leaves the path unpainted.
void TPDFPainter::PaintLine(int options, bool evenOdd) {
    switch (options) {
        case 0:
            AppendLine("S");
            break;
        case 1:
            AppendLine(evenOdd ? "f*" : "f");
            break;
        case 2:
            AppendLine(evenOdd ? "B*" : "B");
            break;
        default:
            break;  // a path without painting, as asked
    }
}

// Runs after a shape's state has been written, and marks text colour pending because the fill
// colour may now differ from it.
void TPDFPainter::AfterShape() {
    fillColor.pending = strokeColor.pending = lineStyle.pending = dash.pending = false;
    textColor.pending = true;
}

void TPDFPainter::DrawBox(double x, double y, double w, double h, int options) {
    WritePending(strokeColor);
    WritePending(fillColor);
    WritePending(lineStyle);
    WritePending(dash);
    // The "re" operator takes the lower-left corner, and y is the top edge. For example, x=10,
    // y=100, w=50, h=20 gives a corner at (10, 80).
    AppendLine(FormatNumber(x) + FormatNumber(y - h) + FormatNumber(w) + FormatNumber(h) + "re");
    PaintLine(options, false);
    AfterShape();
}

// Traces the outline from (x, b+r) through the bottom-left, bottom-right, top-right and top-left
// corners. Each corner is one Bezier arc with handles k = kKappa·r, so r=10 gives k≈5.52. Stroke,
// fill and line style are written even when not pending.
void TPDFPainter::DrawRoundedBox(double x, double y, double w, double h, double r, int options) {
    WriteAlways(strokeColor);
    WriteAlways(fillColor);
    WriteAlways(lineStyle);
    WritePending(dash);
    const double b = y - h, right = x + w, k = kKappa * r;
    auto f = [this](double v) { return FormatNumber(v); };
    AppendLine(f(x) + f(b + r) + "m");
    AppendLine(f(x) + f(b + r - k) + f(x + r - k) + f(b) + f(x + r) + f(b) + "c");
    AppendLine(f(right - r) + f(b) + "l");
    AppendLine(f(right - r + k) + f(b) + f(right) + f(b + r - k) + f(right) + f(b + r) + "c");
    AppendLine(f(right) + f(y - r) + "l");
    AppendLine(f(right) + f(y - r + k) + f(right - r + k) + f(y) + f(right - r) + f(y) + "c");
    AppendLine(f(x + r) + f(y) + "l");
    AppendLine(f(x + r - k) + f(y) + f(x) + f(y - r + k) + f(x) + f(y - r) + "c");
    AppendLine(f(x) + f(b + r) + "l");
    PaintLine(options, false);
    dash.pending = false;
    textColor.pending = true;
}

// Four Bezier arcs run from the leftmost point through the bottom, right and top. For example,
// w=20 and h=10 give rx=10, ry=5, kx≈5.52 and ky≈2.76.
void TPDFPainter::DrawEllipse(double cx, double cy, double w, double h, int options) {
    WritePending(strokeColor);
    WritePending(fillColor);
    WritePending(lineStyle);
    WritePending(dash);
    const double rx = w / 2, ry = h / 2, kx = kKappa * rx, ky = kKappa * ry;
    auto f = [this](double v) { return FormatNumber(v); };
    AppendLine(f(cx - rx) + f(cy) + "m");
    AppendLine(f(cx - rx) + f(cy - ky) + f(cx - kx) + f(cy - ry) + f(cx) + f(cy - ry) + "c");
    AppendLine(f(cx + kx) + f(cy - ry) + f(cx + rx) + f(cy - ky) + f(cx + rx) + f(cy) + "c");
    AppendLine(f(cx + rx) + f(cy + ky) + f(cx + kx) + f(cy + ry) + f(cx) + f(cy + ry) + "c");
    AppendLine(f(cx - kx) + f(cy + ry) + f(cx - rx) + f(cy + ky) + f(cx - rx) + f(cy) + "c");
    PaintLine(options, false);
    AfterShape();
}

// Discards any earlier unpainted segments, while MoveTo adds a subpath and keeps them.
void TPDFPainter::StartPath(double x, double y) {
    path_.clear();
    path_.push_back(FormatNumber(x) + FormatNumber(y) + "m");
    pathStarted_ = true;
}

void TPDFPainter::MoveTo(double x, double y) {
    path_.push_back(FormatNumber(x) + FormatNumber(y) + "m");
    pathStarted_ = true;
}

// Does not set pathStarted_, so segments added without a prior move are never painted.
void TPDFPainter::LineTo(double x, double y) {
    path_.push_back(FormatNumber(x) + FormatNumber(y) + "l");
}

void TPDFPainter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    path_.push_back(FormatNumber(x1) + FormatNumber(y1) + FormatNumber(x2) + FormatNumber(y2) +
                    FormatNumber(x3) + FormatNumber(y3) + "c");
}

void TPDFPainter::ClosePath() {
    if (pathStarted_) path_.push_back("h");
}

// When no path has been started, nothing is written, yet AfterShape still clears the pending
// flags.
void TPDFPainter::PaintPath(int options, bool evenOdd) {
    if (pathStarted_) {
        WritePending(strokeColor);
        WritePending(fillColor);
        WritePending(lineStyle);
        WritePending(dash);
        for (const std::string& line : path_) AppendLine(line);
        PaintLine(options, evenOdd);
        path_.clear();
        pathStarted_ = false;
    }
    AfterShape();
}

}  // namespace pdf
