// TPDFForm: a document's interactive form (the catalogue's "AcroForm"): its fields in creation
// order, default resources with the form fonts, and the default appearance string.
#pragma once

#include <string>
#include <string_view>

namespace pdf {

class TPDFArray;
class TPDFDictionary;
class TPDFDocument;
class TPDFFont;

// The short resource names of the standard fonts 0..13 in a form ("Cour" ... "ZaDb"); empty
// outside that range.
std::string_view StandardFormFontName(int index);
// The standard font a short form name stands for, -1 for other names.
int StandardFormFontIndex(std::string_view name);

class TPDFForm {
  public:
    // The document's form, opened (an empty "CO" and "DR" are created when missing); an invalid
    // form when the document has none and `create` is false.
    TPDFForm(TPDFDocument& document, bool create);

    bool valid() const { return form_ != nullptr; }
    TPDFDictionary& dictionary() const { return *form_; }

    int FieldCount() const;
    // Field `index` (1-based), nullptr outside 1..count or when the entry is not a dictionary.
    TPDFDictionary* Field(int index) const;
    // Appends the (indirect) field to "Fields"; its index, or 0 on failure.
    int AddField(TPDFDictionary* field);

    // "DR" "Font", created when missing.
    TPDFDictionary* FontResources();
    // The name of the first form font; empty when the form has none.
    std::string FirstFontName() const;
    // Puts `font` into "DR" "Font" under its resource name and sets "DA" when missing.
    void AddFormFont(const TPDFFont& font);
    // The font resource named `name`: found in "DR" "Font", or, for a standard form font name,
    // created as that standard font and added; nullptr otherwise.
    TPDFDictionary* LookupFont(const std::string& name);
    // The document's font behind a "DR" entry, for its metrics; a standard font named by its
    // "BaseFont" when the entry is not one of the document's; nullptr when unknown.
    const TPDFFont* MetricsOf(const std::string& name);

    // "NeedAppearances": set to false when absent; true when viewers are left to draw fields.
    bool ViewerDrawsFields();

  private:
    TPDFDocument& document_;
    TPDFDictionary* form_ = nullptr;
};

}  // namespace pdf
