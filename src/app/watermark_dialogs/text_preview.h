// The text watermark drawn onto the sample page picture, placed as a build places it: the text
// is measured with the PDF engine's font metrics and drawn with QPainter.
#pragma once

#include <QImage>
#include <QString>

#include <map>
#include <memory>

namespace pdf {
class TPDFFont;
class TVellix;
}  // namespace pdf

namespace picadex {

class TextWatermark;

// Measures texts as the document drawing does; keeps the fonts it added for the next call.
class TTextMeasurer {
  public:
    TTextMeasurer();
    ~TTextMeasurer();

    struct TMeasure {
        double width = 0, height = 0;  // the text box at the size asked for
        double descent = 0;            // from the baseline down to the box's bottom, positive
        QString family;                // the family the engine found for a TrueType name
    };
    // Nothing measured (all zero) when no font could be had.
    TMeasure Measure(const TextWatermark& item, const QString& text, double size);

  private:
    pdf::TPDFFont* fontFor(const TextWatermark& item, const QString& text);

    std::unique_ptr<pdf::TVellix> engine_;
    std::map<QString, pdf::TPDFFont*> fonts_;
};

// Draws `item` onto `page` (a pixel a point, origin top-left); with `frame`, a dotted blue frame
// around the margin area. (dx, dy) moves the text, for the shadow pass.
void DrawTextPreview(QImage& page, const TextWatermark& item, bool frame, double dx, double dy,
                     TTextMeasurer& measurer);

// The preview's text: placeholders in preview mode, the date and time, page number 1.
QString PreviewText(const TextWatermark& item);

}  // namespace picadex
