/*
 * Wraps the catalogue's "AcroForm" dictionary: opening or creating it, listing and appending
 * fields, and managing the fonts in its "DR" resources. A font name resolves to a dictionary in
 * "DR" "Font"; when the name is one of the fourteen short standard names, the standard font is
 * created on demand. That dictionary then resolves to the document's TPDFFont for metrics.
 * FieldCount, Field, AddField and FirstFontName accept an invalid form. FontResources,
 * AddFormFont, LookupFont, MetricsOf and ViewerDrawsFields require valid().
 */
#include "pdf/form/form.h"

#include <array>

#include "pdf/document.h"
#include "pdf/font/standard_fonts.h"
#include "pdf/objects.h"

namespace pdf {
namespace {

// Position is the standard font index: LookupFont passes a name's position straight to
// AddStandardFont.
constexpr std::array<std::string_view, 14> kFormFontNames = {"Cour", "CoBo", "CoBO", "CoOb", "Helv",
                                                             "HeBo", "HeBO", "HeOb", "Time", "TiBo",
                                                             "TiIt", "TiBI", "Symb", "ZaDb"};

}  // namespace

std::string_view StandardFormFontName(int index) {
    if (index < 0 || index >= static_cast<int>(kFormFontNames.size())) return {};
    return kFormFontNames[static_cast<std::size_t>(index)];
}

int StandardFormFontIndex(std::string_view name) {
    for (std::size_t i = 0; i < kFormFontNames.size(); ++i) {
        if (kFormFontNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// A new form gets its empty "Fields" before being made indirect. If AddIndirect fails, the
// catalogue is untouched and the form stays invalid.
TPDFForm::TPDFForm(TPDFDocument& document, bool create) : document_(document) {
    TPDFDictionary* catalog = document.Catalog();
    TPDFStructure& s = document.structure();
    form_ = catalog->GetDictionary("AcroForm");
    if (!form_) {
        if (!create) return;
        TPDFDictionary* form = s.NewDictionary();
        form->SetValue("Fields", s.NewArray());
        if (!document.AddIndirect(form)) return;
        catalog->SetValue("AcroForm", form);
        form_ = form;
    }
    // Also repairs an existing form: a missing "Fields", "CO" or "DR" is added.
    if (!form_->GetArray("Fields")) form_->SetValue("Fields", s.NewArray());
    if (!form_->GetArray("CO")) form_->SetValue("CO", s.NewArray());
    if (!form_->GetDictionary("DR")) form_->SetValue("DR", s.NewDictionary());
}

int TPDFForm::FieldCount() const {
    const TPDFArray* fields = form_ ? form_->GetArray("Fields") : nullptr;
    return fields ? static_cast<int>(fields->Count()) : 0;
}

TPDFDictionary* TPDFForm::Field(int index) const {
    // Indexes are 1-based; 0 and anything past the count give nullptr.
    if (index < 1 || index > FieldCount()) return nullptr;
    return AsDictionary(
        form_->GetArray("Fields")->ResolvedItem(static_cast<std::size_t>(index - 1)));
}

int TPDFForm::AddField(TPDFDictionary* field) {
    TPDFArray* fields = form_ ? form_->GetArray("Fields") : nullptr;
    // Only indirect fields can be added, because "Fields" stores a reference built from the
    // field's object and generation numbers. The new count is returned as the field's index.
    if (!fields || !field || !field->indirect) return 0;
    fields->Append(document_.structure().NewReference(field->number, field->generation));
    return FieldCount();
}

TPDFDictionary* TPDFForm::FontResources() {
    TPDFDictionary* resources = form_->GetDictionary("DR");
    TPDFStructure& s = document_.structure();
    if (!resources) {
        resources = s.NewDictionary();
        form_->SetValue("DR", resources);
    }
    TPDFDictionary* fonts = resources->GetDictionary("Font");
    if (!fonts) {
        fonts = s.NewDictionary();
        resources->SetValue("Font", fonts);
    }
    return fonts;
}

std::string TPDFForm::FirstFontName() const {
    const TPDFDictionary* resources = form_ ? form_->GetDictionary("DR") : nullptr;
    const TPDFDictionary* fonts = resources ? resources->GetDictionary("Font") : nullptr;
    if (!fonts) return {};
    // The first key, in entries() order, whose value resolves to a dictionary; other entries are
    // skipped.
    for (const auto& [key, value] : fonts->entries()) {
        if (DictionaryOf(Resolve(value))) return key->value;
    }
    return {};
}

void TPDFForm::AddFormFont(const TPDFFont& font) {
    TPDFStructure& s = document_.structure();
    // The reference always uses generation 0.
    FontResources()->SetValue(font.resourceName, s.NewReference(font.number, 0));
    // An existing "DA" is never overwritten; a new one uses size 0 in black.
    if (!form_->Has("DA"))
        form_->SetValue("DA", s.NewString("/" + font.resourceName + " 0 Tf 0 0 0 rg"));
}

TPDFDictionary* TPDFForm::LookupFont(const std::string& name) {
    if (name.empty()) return nullptr;
    TPDFDictionary* fonts = FontResources();
    // A name already in "DR" "Font" is returned as is, whatever font it holds.
    if (TPDFDictionary* found = DictionaryOf(fonts->GetValue(name))) return found;
    const int index = StandardFormFontIndex(name);
    if (index < 0) return nullptr;
    // A short name no other font of the document uses yet.
    for (const auto& font : document_.fonts) {
        if (font->resourceName == name) return nullptr;
    }
    TPDFFont* font = AddStandardFont(document_, index);
    if (!font) return nullptr;
    font->resourceName = name;
    AddFormFont(*font);
    return font->dictionary;
}

const TPDFFont* TPDFForm::MetricsOf(const std::string& name) {
    TPDFDictionary* dictionary = LookupFont(name);
    if (!dictionary) return nullptr;
    for (const auto& font : document_.fonts) {
        if (font->dictionary == dictionary) return font.get();
    }
    // A dictionary that is none of the document's fonts falls back to standard metrics only when
    // it is Type1; then BaseFont picks the metrics.
    if (dictionary->IsName("Subtype", "Type1"))
        return StandardFontMetrics(StandardFontIndex(dictionary->GetText("BaseFont")));
    return nullptr;
}

bool TPDFForm::ViewerDrawsFields() {
    // When absent, false is written and returned, so RegenerateAppearance builds the appearances
    // itself. A value that is not a boolean counts as true.
    TPDFObject* value = form_->GetValue("NeedAppearances");
    if (!value) {
        form_->SetValue("NeedAppearances", document_.structure().NewBoolean(false));
        return false;
    }
    const auto* flag = value->kind() == Kind::Boolean ? static_cast<TPDFBoolean*>(value) : nullptr;
    return !flag || flag->value;
}

}  // namespace pdf
