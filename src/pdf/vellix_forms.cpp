// The facade's form fields: creating the form and its fields, their properties, and the
// appearance each change brings up to date.
#include <cmath>

#include "pdf/facade_guard.h"
#include "pdf/form/appearance.h"
#include "pdf/form/appearance_string.h"
#include "pdf/form/form.h"
#include "pdf/text_encoding.h"
#include "pdf/vellix.h"

namespace pdf {
namespace {

// Indexed by the style argument 0 to 4: solid, dashed, beveled, inset and underline, as PDF names
// border styles.
constexpr const char* kBorderStyles[] = {"S", "D", "B", "I", "U"};

bool InUnitRange(double r, double g, double b) {
    for (double c : {r, g, b}) {
        // Written as a negated test so that NaN fails too. For example, 1.2 or NaN rejects the
        // colour.
        if (!(c >= 0 && c <= 1)) return false;
    }
    return true;
}

// The name as stored: dots would make it a path of field names.
std::string StoredName(const std::string& name) {
    // For example, "a.b" is stored as "ab". HasFormField uses the same conversion, so its lookups
    // match names that were stored this way.
    std::string kept;
    for (char c : name) {
        if (c != '.') kept += c;
    }
    return EncodeTextString(kept);
}

// "MK", created as an indirect dictionary when missing.
TPDFDictionary* Characteristics(TPDFDocument& document, TPDFDictionary& field) {
    // An existing MK is reused. A new one is stored only after AddIndirect succeeds, and nullptr
    // means the field was not changed.
    if (TPDFDictionary* mk = field.GetDictionary("MK")) return mk;
    TPDFDictionary* mk = document.structure().NewDictionary();
    if (!document.AddIndirect(mk)) return nullptr;
    field.SetValue("MK", mk);
    return mk;
}

}  // namespace

int TVellix::FormFieldCount() {
    // Passing false opens the form as the other readers and ChangeField do. NewFormField is the
    // only caller here that passes true.
    return Safely(0, [&] { return TPDFForm(*selected_, false).FieldCount(); });
}

bool TVellix::HasFormField(const std::string& name) {
    return Safely(false, [&] {
        TPDFForm form(*selected_, false);
        const std::string stored = StoredName(name);
        // Fields are numbered from 1. The test compares the stored T string exactly, and entries
        // whose T is missing or not a string are skipped.
        for (int i = 1; i <= form.FieldCount(); ++i) {
            const TPDFDictionary* field = form.Field(i);
            const TPDFString* title = field ? AsString(field->GetValue("T")) : nullptr;
            if (title && title->value == stored) return true;
        }
        return false;
    });
}

int TVellix::NewFormField(const std::string& name, int kind) {
    // Kinds: 1 text, 2 push button, 3 check box, 4 radio parent, 5 bare widget, 6 signature. Any
    // other kind returns 0.
    if (kind < 1 || kind > 6) return 0;
    return Safely(0, [&] {
        TPDFDictionary* page = pages().selectedPage();
        // Only the radio parent goes without a widget, so it alone needs no selected page and no
        // Annots entry.
        if (kind != 4 && !page) return 0;
        TPDFStructure& s = selected_->structure();
        // This is read before the form is opened with true, so a form that has just been created
        // gets a default font. That font is the document's first font, or standard font 4 when the
        // document has none.
        const bool fresh = !selected_->Catalog()->GetDictionary("AcroForm");
        TPDFForm form(*selected_, true);
        if (!form.valid()) return 0;
        if (fresh) {
            TPDFFont* first =
                selected_->fonts.empty() ? AddStandardFont(4) : selected_->fonts.front().get();
            if (first) form.AddFormFont(*first);
        }

        TPDFDictionary* field = s.NewDictionary();
        const auto widget = [&] {
            field->SetValue("Type", s.CommonName("Annot"));
            field->SetValue("Subtype", s.NewName("Widget"));
        };
        const auto title = [&] { field->SetValue("T", s.NewString(StoredName(name))); };
        // F 4 is the Print annotation flag.
        const auto print = [&] { field->SetValue("F", s.NewNumber(4)); };
        switch (kind) {
            case 1:
                widget();
                field->SetValue("FT", s.NewName("Tx"));
                print();
                title();
                break;
            case 2:
                widget();
                field->SetValue("FT", s.NewName("Btn"));
                // Ff 65536 is bit 17, which marks a push button.
                field->SetValue("Ff", s.NewNumber(65536));
                print();
                title();
                break;
            case 3: {
                widget();
                field->SetValue("FT", s.NewName("Btn"));
                field->SetValue("Ff", s.NewNumber(0));
                print();
                title();
                field->SetValue("AS", s.NewName("Off"));
                field->SetValue("V", s.NewName("Off"));
                // The Yes and Off appearances start as empty forms. AS and V are Off, so the box
                // starts unchecked.
                TPDFDictionary* states = s.NewDictionary();
                for (const char* state : {"Yes", "Off"}) {
                    TPDFStream* stream = s.NewStream();
                    stream->dictionary().SetValue("Subtype", s.CommonName("Form"));
                    stream->dictionary().SetValue("BBox", s.NewArray({0, 0, 0, 0}));
                    if (!selected_->AddIndirect(stream)) return 0;
                    states->SetValue(state, stream);
                }
                TPDFDictionary* ap = s.NewDictionary();
                ap->SetValue("N", states);
                field->SetValue("AP", ap);
                break;
            }
            case 4:
                field->SetValue("FT", s.NewName("Btn"));
                // Ff 32768 is bit 16, which marks a radio group. Kids starts empty and AS and V
                // start Off.
                field->SetValue("Ff", s.NewNumber(32768));
                title();
                field->SetValue("AS", s.NewName("Off"));
                field->SetValue("V", s.NewName("Off"));
                field->SetValue("Kids", s.NewArray());
                break;
            case 5:
                widget();
                break;
            default:
                widget();
                field->SetValue("FT", s.NewName("Sig"));
                title();
                print();
                // SigFlags 3 sets both SignaturesExist and AppendOnly on the form.
                form.dictionary().SetValue("SigFlags", s.NewNumber(3));
                break;
        }
        if (!selected_->AddIndirect(field)) return 0;
        if (kind != 4) {
            TPDFArray* annots = page->GetArray("Annots");
            if (!annots) {
                annots = s.NewArray();
                page->SetValue("Annots", annots);
            }
            // The reference is appended only when the field is not already in Annots. P points the
            // widget back to its page.
            if (!annots->IndexOf(field)) annots->Append(s.NewReference(field->number, 0));
            field->SetValue("P", selected_->ReferenceTo(page));
        }
        // AddField returns 0 on failure and otherwise the field's index from 1. That index is what
        // every setter below expects.
        const int index = form.AddField(field);
        if (index == 0) return 0;
        // Every new field starts with text size 10, which also gives the field a DA string and, if
        // needed, a form font.
        SetFormFieldTextSize(index, 10);
        return index;
    });
}

// Runs `change` on field `index` of the selected document and brings its appearance up to date;
// 0 without a form, for an index out of range or when `change` refuses.
template <class F>
static int ChangeField(TPDFDocument& document, int index, bool redraw, F&& change) {
    // When change returns false, the result is 0 and no appearance is regenerated. Only
    // SetFormFieldOptional passes redraw as false.
    return Safely(0, [&] {
        TPDFForm form(document, false);
        TPDFDictionary* field = form.valid() ? form.Field(index) : nullptr;
        if (!field) return 0;
        if (!change(form, *field)) return 0;
        if (redraw) RegenerateAppearance(document, form, *field);
        return 1;
    });
}

int TVellix::SetFormFieldReadOnly(int index, int flag) {
    return ChangeField(*selected_, index, true, [&](TPDFForm&, TPDFDictionary& field) {
        std::int64_t flags = field.GetInteger("Ff", 0);
        // Bit 1 of Ff is ReadOnly. For example, a push button with Ff 65536 becomes 65537, and
        // clearing the flag returns it to 65536.
        flags = flag != 0 ? (flags | 1) : (flags & ~std::int64_t{1});
        field.SetValue("Ff", selected_->structure().NewNumber(static_cast<double>(flags)));
        return true;
    });
}

int TVellix::SetFormFieldBounds(int index, double left, double top, double width, double height) {
    const double x = ToPointsX(left), y = ToPointsY(top);
    const double w = ToPointsLength(width), h = ToPointsLength(height);
    // The sums are checked too, so a width or height that overflows to infinity is refused.
    if (!Finite({x, y, w, h, x + w, y - h})) return 0;
    return ChangeField(*selected_, index, true, [&](TPDFForm&, TPDFDictionary& field) {
        // top is the upper edge. For example, x 72, y 720, w 100 and h 20 give Rect [72 700 172
        // 720].
        field.SetValue("Rect", selected_->structure().NewArray({x, y - h, x + w, y}));
        return true;
    });
}

int TVellix::SetFormFieldBackgroundColor(int index, double r, double g, double b) {
    if (!InUnitRange(r, g, b)) return 0;
    return ChangeField(*selected_, index, true, [&](TPDFForm&, TPDFDictionary& field) {
        TPDFDictionary* mk = Characteristics(*selected_, field);
        if (!mk) return false;
        mk->SetValue("BG", selected_->structure().NewArray({r, g, b}));
        return true;
    });
}

int TVellix::SetFormFieldBorderColor(int index, double r, double g, double b) {
    if (!InUnitRange(r, g, b)) return 0;
    return ChangeField(*selected_, index, true, [&](TPDFForm&, TPDFDictionary& field) {
        TPDFDictionary* mk = Characteristics(*selected_, field);
        if (!mk) return false;
        mk->SetValue("BC", selected_->structure().NewArray({r, g, b}));
        return true;
    });
}

int TVellix::SetFormFieldBorderStyle(int index, int style, double width, double dash, double gap) {
    // A style outside 0 to 4 falls back to solid instead of failing. A negative width is refused.
    if (style < 0 || style > 4) style = 0;
    const double w = ToPointsLength(width), d = ToPointsLength(dash), g = ToPointsLength(gap);
    if (!Finite({w, d, g}) || w < 0) return 0;
    return ChangeField(*selected_, index, true, [&](TPDFForm&, TPDFDictionary& field) {
        TPDFStructure& s = selected_->structure();
        TPDFDictionary* bs = field.GetDictionary("BS");
        if (!bs) {
            bs = s.NewDictionary();
            if (!selected_->AddIndirect(bs)) return false;
            field.SetValue("BS", bs);
        }
        bs->SetValue("Type", s.NewName("Border"));
        bs->SetValue("W", s.NewNumber(w));
        bs->SetValue("S", s.NewName(kBorderStyles[style]));
        // A dash array is written only for the dashed style, and any earlier one is removed for
        // every other style.
        if (style == 1)
            bs->SetValue("D", s.NewArray({d, g}));
        else
            bs->RemoveKey("D");
        return true;
    });
}

int TVellix::SetFormFieldAlignment(int index, int alignment) {
    // Quadding knows left, centre and right only.
    if (alignment < 0 || alignment > 2) return 0;
    return ChangeField(*selected_, index, true, [&](TPDFForm&, TPDFDictionary& field) {
        field.SetValue("Q", selected_->structure().NewNumber(alignment));
        return true;
    });
}

int TVellix::SetFormFieldColor(int index, double r, double g, double b) {
    if (!InUnitRange(r, g, b)) return 0;
    return ChangeField(*selected_, index, true, [&](TPDFForm& form, TPDFDictionary& field) {
        // The field's own DA falls back to the form's DA. The result is always written on the
        // field, so the field then has its own DA.
        std::string da = field.GetText("DA");
        if (da.empty()) da = form.dictionary().GetText("DA");
        field.SetValue(
            "DA", selected_->structure().NewString(WithColour(da, r, g, b, form.FirstFontName())));
        return true;
    });
}

int TVellix::SetFormFieldTextSize(int index, double size) {
    // A size of 0 is accepted.
    if (!IsWritableNumber(size) || size < 0) return 0;
    return ChangeField(*selected_, index, true, [&](TPDFForm& form, TPDFDictionary& field) {
        // Without any form font, standard font 4 is added and made the form font first, so
        // WithTextSize has a name to use.
        if (form.FirstFontName().empty()) {
            TPDFFont* helvetica = AddStandardFont(4);
            if (!helvetica) return false;
            form.AddFormFont(*helvetica);
        }
        std::string da = field.GetText("DA");
        if (da.empty()) da = form.dictionary().GetText("DA");
        field.SetValue(
            "DA", selected_->structure().NewString(WithTextSize(da, size, form.FirstFontName(),
                                                                selected_->structure().precision)));
        return true;
    });
}

int TVellix::SetFormFieldRotation(int index, int angle) {
    // Negative multiples such as -90 pass and are stored unchanged, while 45 is refused.
    if (angle % 90 != 0) return 0;
    return ChangeField(*selected_, index, true, [&](TPDFForm&, TPDFDictionary& field) {
        TPDFDictionary* mk = Characteristics(*selected_, field);
        if (!mk) return false;
        mk->SetValue("R", selected_->structure().NewNumber(angle));
        return true;
    });
}

int TVellix::SetFormFieldStandardFont(int index, int font) {
    // Only the font name in DA changes. The index 0 to 13 is passed to StandardFormFontName.
    if (font < 0 || font > 13) return 0;
    return ChangeField(*selected_, index, true, [&](TPDFForm& form, TPDFDictionary& field) {
        std::string da = field.GetText("DA");
        if (da.empty()) da = form.dictionary().GetText("DA");
        field.SetValue(
            "DA", selected_->structure().NewString(WithFontName(da, StandardFormFontName(font))));
        return true;
    });
}

int TVellix::SetFormFieldOptional(int index, TPDFObject* group) {
    // The group must yield an indirect reference. Its number and generation are copied, and no
    // redraw happens.
    TPDFIndRef* ref = GroupReference(group);
    if (!ref) return 0;
    return ChangeField(*selected_, index, false, [&](TPDFForm&, TPDFDictionary& field) {
        field.SetValue(
            "OC", selected_->structure().NewReference(ref->objectNumber, ref->objectGeneration));
        return true;
    });
}

int TVellix::SetFormFieldValue(int index, const std::string& value) {
    return ChangeField(*selected_, index, true, [&](TPDFForm&, TPDFDictionary& field) {
        // Only text fields take a value. Any other field type returns 0.
        if (!field.IsName("FT", "Tx")) return false;
        field.SetValue("V", selected_->structure().NewString(EncodeTextString(value)));
        return true;
    });
}

}  // namespace pdf
