// TPDFPainter: the text of the selected content stream, the graphics and text state callers
// asked for, and the operators that draw with it. A state line is written only when a drawing
// needs it and it changed since it was last written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pdf {

enum class PaintMode { Stroke = 0, Fill = 1, FillStroke = 2 };

class TPDFPainter {
  public:
    TPDFPainter();

    // Initial state, empty content, every state line pending.
    void Reset();
    // Starts from a content stream's text: a space is appended when it does not end with one,
    // and a text of just one space becomes empty.
    void LoadContent(std::string text);
    // The content with a line feed at its end.
    std::string Content() const;
    const std::string& text() const { return text_; }

    // True when the content changed since it was last stored.
    bool dirty() const { return dirty_; }
    void MarkStored() { dirty_ = false; }
    void MarkAllPending();

    // Raw output: a line with its line feed, a number with its space.
    void AppendLine(std::string_view line);
    void AppendNumber(double value);
    std::string FormatNumber(double value) const;  // with its trailing space

    // State; colour components are clamped to 0..1, positions and lengths are in points.
    void SetFillColor(double r, double g, double b);
    void SetLineColor(double r, double g, double b);
    void SetLineWidth(double width);
    void SetLineDash(double dash, double gap);

    // Drawing; (x, y) of boxes is the top-left corner in PDF coordinates.
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawBox(double x, double y, double w, double h, int options);
    void DrawRoundedBox(double x, double y, double w, double h, double r, int options);
    void DrawEllipse(double cx, double cy, double w, double h, int options);

    // Paths.
    void StartPath(double x, double y);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void ClosePath();
    void PaintPath(int options, bool evenOdd = false);

    int precision = 4;
    double lineWidth = 1;
    int lineCap = 0;
    int lineJoin = 0;

    // State lines, public for the text and image writers that build on them.
    struct StateLine {
        std::string line;
        bool pending = true;
    };
    StateLine textColor, fillColor, strokeColor, lineStyle, dash;
    StateLine highlightColor, textOutlineColor, horizontalScaling, rise, spacing, font, renderMode;
    double horizontalScalingValue = 100, riseValue = 0, wordSpacing = 0, charSpacing = 0;
    double fontSize = 0;
    // Text state kept beside the lines: highlight mode (0 none, 1 box, 2 rounded box) and the
    // end of the last drawn text.
    int highlightMode = 0;
    double textX = 0, textY = 0;

    // Removes `line` and its line feed when the content ends with them.
    bool RemoveLastLine(std::string_view line);

    // Writes the line when it is pending and clears the flag.
    void WritePending(StateLine& state);
    void WriteAlways(StateLine& state);

  private:
    std::string Colour(double r, double g, double b, std::string_view op) const;
    void PaintLine(int options, bool evenOdd);
    void AfterShape();

    std::string text_;
    bool dirty_ = false;
    std::vector<std::string> path_;
    bool pathStarted_ = false;
};

}  // namespace pdf
