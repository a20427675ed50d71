// The facade's layer and optional content operations: a page's content streams as layers that
// can be added, selected, moved and wrapped, and optional content groups with their visibility.
#include <cstdlib>

#include "pdf/facade_guard.h"
#include "pdf/md5.h"
#include "pdf/objects.h"
#include "pdf/text_encoding.h"
#include "pdf/vellix.h"

namespace pdf {
namespace {

// Items that are not indirect references never match. A match needs both the object number and the
// generation to be equal.
bool SameReference(TPDFObject* item, const TPDFIndRef& ref) {
    const TPDFIndRef* other = AsIndRef(item);
    return other && other->objectNumber == ref.objectNumber &&
           other->objectGeneration == ref.objectGeneration;
}

// The catalogue's default optional content configuration, nullptr when there is none.
TPDFDictionary* DefaultConfiguration(TPDFDocument& document) {
    TPDFDictionary* properties = document.Catalog()->GetDictionary("OCProperties");
    return properties ? properties->GetDictionary("D") : nullptr;
}

}  // namespace

// The page's Contents must already be an array. Success is judged by the stream count growing by
// exactly two; any other change returns 0.
int TVellix::WrapPageContent() {
    return Safely(0, [&] {
        TPDFPageTree& tree = pages();
        if (!tree.selectedPage() || !AsArray(tree.selectedPage()->GetValue("Contents"))) return 0;
        const int before = tree.ContentStreamCount();
        tree.WrapPageContent();
        return tree.ContentStreamCount() == before + 2 ? 1 : 0;
    });
}

// Returns the new layer's number, or 0 when no stream was created. ReapplyFont runs only after a
// stream exists.
int TVellix::NewLayer() {
    return Safely(0, [&] {
        const int layer = pages().NewContentStream();
        if (layer == 0) return 0;
        ReapplyFont(0);
        return layer;
    });
}

// Returns 1 only if the requested layer actually became current, so an out-of-range number gives
// 0.
int TVellix::SelectLayer(int layer) {
    return Safely(0, [&] {
        TPDFPageTree& tree = pages();
        if (tree.ContentStreamCount() == 0) return 0;
        tree.SelectContentStream(layer);
        ReapplyFont(0);
        return tree.currentStream() == layer ? 1 : 0;
    });
}

// Unlike NewLayer and SelectLayer, which pass 0, the font size is captured before the move and
// handed back to ReapplyFont afterwards.
int TVellix::MoveLayer(int from, int to) {
    return Safely(0, [&] {
        const double size = painter().fontSize;
        if (!pages().MoveContentStream(from, to)) return 0;
        ReapplyFont(size);
        return 1;
    });
}

// These accessors call the page tree directly, without going through Safely.
int TVellix::LayerCount() {
    return pages().ContentStreamCount();
}

int TVellix::CurrentLayer() {
    return pages().currentStream();
}

int TVellix::EditableLayer() {
    return pages().editable() ? 1 : 0;
}

// Rewrites the current layer as before + content + after, marks all of it pending, then stores it
// back into the page. This runs outside Safely, so callers wrap it.
bool TVellix::WrapLayer(const std::string& before, const std::string& after) {
    TPDFPageTree& tree = pages();
    if (!tree.editable()) return false;
    TPDFPainter& writer = painter();
    writer.LoadContent(before + writer.Content() + after);
    writer.MarkAllPending();
    tree.StoreContent();
    return true;
}

// The spaces keep the q and Q operators apart from the tokens next to them in the content stream.
int TVellix::EncapsulateLayer() {
    return Safely(0, [&] { return WrapLayer("q ", " Q ") ? 1 : 0; });
}

// References that belong to another document's structure, and values that are not references, are
// rejected.
TPDFIndRef* TVellix::GroupReference(TPDFObject* group) const {
    TPDFIndRef* ref = AsIndRef(group);
    if (!ref || &ref->owner() != &selected_->structure()) return nullptr;
    return ref;
}

// Wraps the current layer in marked content tagged /OC. Its property name is registered in the
// page's Properties resources and points to the group.
int TVellix::SetLayerOptional(TPDFObject* group) {
    TPDFIndRef* ref = GroupReference(group);
    if (!ref) return 0;
    return Safely(0, [&] {
        if (!pages().editable()) return 0;
        TPDFDictionary* dictionary = AsDictionary(ref->Resolve());
        TPDFString* name = dictionary ? AsString(dictionary->GetValue("Name")) : nullptr;
        const std::string seed = (name ? name->value : std::string()) + ref->GetText();
        // The seed is the group's Name followed by the reference text, so the same group always
        // gives the same property name. That name is "VLXROCG" followed by 8 hex digits, 15
        // characters in all.
        const std::string property = "VLXROCG" + Md5::HexOf(seed).substr(0, 8);
        TPDFStructure& s = selected_->structure();
        if (!pages().RegisterResource("Properties", property,
                                      s.NewReference(ref->objectNumber, ref->objectGeneration))) {
            return 0;
        }
        return WrapLayer("q /OC /" + property + " BDC ", " EMC Q ") ? 1 : 0;
    });
}

TPDFIndRef* TVellix::NewOptionalContentGroup(const std::string& name) {
    return Safely<TPDFIndRef*>(nullptr, [&]() -> TPDFIndRef* {
        TPDFDocument& document = *selected_;
        TPDFStructure& s = document.structure();
        // Optional content needs PDF 1.5. A version string that does not parse reads as 0 and is
        // raised as well.
        if (std::strtod(document.version.c_str(), nullptr) < 1.5) document.version = "1.5";
        TPDFDictionary* catalog = document.Catalog();
        TPDFDictionary* properties = catalog->GetDictionary("OCProperties");
        // OCProperties is stored as an indirect object. If that fails, nullptr is returned before
        // the catalogue changes.
        if (!properties) {
            properties = s.NewDictionary();
            TPDFIndRef* ref = document.ReferenceTo(properties);
            if (!ref) return nullptr;
            catalog->SetValue("OCProperties", ref);
        }
        TPDFDictionary* configuration = properties->GetDictionary("D");
        if (!configuration) {
            configuration = s.NewDictionary();
            properties->SetValue("D", configuration);
        }
        TPDFArray* groups = properties->GetArray("OCGs");
        if (!groups) {
            groups = s.NewArray();
            properties->SetValue("OCGs", groups);
        }
        TPDFArray* order = configuration->GetArray("Order");
        if (!order) {
            order = s.NewArray();
            configuration->SetValue("Order", order);
        }
        TPDFDictionary* group = s.NewDictionary();
        group->SetValue("Type", s.NewName("OCG"));
        group->SetValue("Name", s.NewString(EncodeTextString(name)));
        // The group becomes an indirect object. OCGs, Order and the caller each get their own new
        // reference to it.
        TPDFIndObj* entry = document.AddIndirect(group);
        if (!entry) return nullptr;
        groups->Append(s.NewReference(entry->number, entry->generation));
        order->Append(s.NewReference(entry->number, entry->generation));
        return s.NewReference(entry->number, entry->generation);
    });
}

// Visibility is expressed only through OFF. BaseState is forced to ON and any ON array is dropped,
// so every group not listed in OFF shows.
int TVellix::SetOptionalContentGroupVisible(TPDFObject* group, int visible) {
    TPDFIndRef* ref = GroupReference(group);
    if (!ref) return 0;
    return Safely(0, [&] {
        TPDFDictionary* configuration = DefaultConfiguration(*selected_);
        if (!configuration) return 0;
        TPDFStructure& s = selected_->structure();
        if (!configuration->IsName("BaseState", "ON"))
            configuration->SetValue("BaseState", s.NewName("ON"));
        configuration->DeleteKey("ON");
        TPDFArray* off = configuration->GetArray("OFF");
        if (!off) {
            off = s.NewArray();
            configuration->SetValue("OFF", off);
        }
        bool listed = false;
        // The loop runs backwards so that Delete does not shift entries still to be checked. A
        // visible value of 1 removes every copy of the reference.
        for (std::size_t i = off->Count(); i-- > 0;) {
            if (!SameReference(off->Item(i), *ref)) continue;
            if (visible == 1) {
                off->Delete(i);
            } else {
                listed = true;
            }
        }
        // Any value other than 1 hides the group, and its reference is added only when it is not
        // already listed.
        if (visible != 1 && !listed)
            off->Append(s.NewReference(ref->objectNumber, ref->objectGeneration));
        return 1;
    });
}

// Each call appends another print entry to AS when there is a default configuration. The group's
// own Usage Print state is always set, and any value other than 1 means OFF.
int TVellix::SetOptionalContentGroupPrintVisible(TPDFObject* group, int printable) {
    TPDFIndRef* ref = GroupReference(group);
    if (!ref) return 0;
    return Safely(0, [&] {
        TPDFDictionary* dictionary = AsDictionary(ref->Resolve());
        if (!dictionary) return 0;
        TPDFStructure& s = selected_->structure();
        if (TPDFDictionary* configuration = DefaultConfiguration(*selected_)) {
            TPDFArray* applications = configuration->GetArray("AS");
            if (!applications) {
                applications = s.NewArray();
                configuration->SetValue("AS", applications);
            }
            TPDFDictionary* usage = s.NewDictionary();
            usage->SetValue("Event", s.NewName("Print"));
            TPDFArray* category = s.NewArray();
            category->Append(s.NewName("Print"));
            usage->SetValue("Category", category);
            TPDFArray* groups = s.NewArray();
            groups->Append(s.NewReference(ref->objectNumber, ref->objectGeneration));
            usage->SetValue("OCGs", groups);
            applications->Append(usage);
        }
        TPDFDictionary* usage = dictionary->GetDictionary("Usage");
        if (!usage) {
            usage = s.NewDictionary();
            dictionary->SetValue("Usage", usage);
        }
        TPDFDictionary* print = usage->GetDictionary("Print");
        if (!print) {
            print = s.NewDictionary();
            usage->SetValue("Print", print);
        }
        print->SetValue("PrintState", s.NewName(printable == 1 ? "ON" : "OFF"));
        return 1;
    });
}

}  // namespace pdf
