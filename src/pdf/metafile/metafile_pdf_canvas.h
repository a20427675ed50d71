// The PDF back end of metafile drawing: operators for a form XObject's content, with the fonts
// and pictures it uses collected for its resources.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pdf/metafile/metafile_canvas.h"
#include "pdf/metafile/metafile_limits.h"

namespace pdf {

class TPDFDocument;
class TPDFDictionary;
class TPDFFont;
class FontFace;

class PdfMetafileCanvas : public MetafileCanvas {
  public:
    PdfMetafileCanvas(TPDFDocument& document, const MetafileLimits& limits, bool compressImages);

    void Paint(const MfPath& path, const MfFill* fill, const MfStroke* stroke) override;
    void Text(const MfText& text) override;
    void Image(const ImageXObjectData& image, const MfAffine& placement,
               const MfPath& clip) override;
    void SetClip(const std::vector<std::shared_ptr<const MfPath>>& clips) override;
    bool Accepting() const override { return content_.size() < limits_.maxContentBytes; }

    // The content: `prefix` (a mapping into the form's space), the drawing, and its closing
    // state restore.
    std::string Content(const std::string& prefix) const;
    // The resources the content names: fonts and pictures.
    TPDFDictionary* Resources() const;
    // Pictures that could not be stored, characters no font could show.
    int droppedImages = 0;
    int droppedCharacters = 0;

  private:
    void Number(double v);
    void Point(MfPoint p);
    void Path(const MfPath& path);
    void FillColor(MfColor c);
    void Stroke(const MfStroke& s);
    TPDFFont* FontFor(const MfFont& font);
    // A font holding the outlines of an installed face for characters the standard fonts lack;
    // nullptr when no face has them or too many such fonts were made.
    TPDFFont* SubsetFontFor(const MfFont& font, const std::u32string& text);

    TPDFDocument& document_;
    MetafileLimits limits_;
    bool compressImages_;
    std::string content_;
    // State last written since the last restore; unknown after one.
    bool haveFill_ = false, haveStroke_ = false;
    MfColor fill_, strokeColor_;
    double width_ = -1;
    std::vector<double> dash_;
    bool haveDash_ = false;
    int cap_ = -1, join_ = -1;
    double miter_ = -1;
    std::vector<TPDFFont*> fonts_;
    struct Subset {
        std::string key;  // face and style
        TPDFFont* font;
    };
    std::vector<Subset> subsets_;
    std::map<std::string, std::shared_ptr<FontFace>> faces_;  // nullptr: none found
    std::vector<std::pair<std::string, std::int32_t>> images_;
};

}  // namespace pdf
