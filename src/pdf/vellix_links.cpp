// The facade's link annotations: to a web address, to a page of the document, to a page of
// another PDF file.
#include "pdf/facade_guard.h"
#include "pdf/objects.h"
#include "pdf/vellix.h"

namespace pdf {
namespace {

TPDFDictionary* NewAction(TPDFStructure& s, std::string_view kind) {
    TPDFDictionary* action = s.NewDictionary();
    action->SetValue("Type", s.NewName("Action"));
    action->SetValue("S", s.NewName(kind));
    return action;
}

}  // namespace

TPDFArray* TVellix::NewDestination(TPDFObject* page, int pageNumber, double position) {
    // The top is measured on the target page: pages of one document may differ in height.
    double top = ToPointsY(position);
    const double height = pages().HeightOf(pageNumber);
    if (height > 0 && (selected_->origin == 1 || selected_->origin == 2))
        top = height - position / selected_->scale;
    if (!Finite({top})) return nullptr;
    TPDFStructure& s = selected_->structure();
    TPDFArray* destination = s.NewArray();
    destination->Append(page);
    destination->Append(s.CommonName("XYZ"));
    destination->Append(s.NewNumber(0));
    destination->Append(s.NewNumber(top));
    destination->Append(s.NewNumber(0));
    return destination;
}

int TVellix::AddLink(double left, double top, double width, double height, int options,
                     TPDFDictionary* action) {
    TPDFDictionary* page = pages().selectedPage();
    if (!page || !action) return 0;
    const double x = ToPointsX(left), y = ToPointsY(top);
    const double w = ToPointsLength(width), h = ToPointsLength(height);
    if (!Finite({x, y, w, h, x + w, y - h})) return 0;

    TPDFStructure& s = selected_->structure();
    TPDFDictionary* link = s.NewDictionary();
    link->SetValue("Type", s.NewName("Annot"));
    link->SetValue("Subtype", s.NewName("Link"));
    link->SetValue("Rect", s.NewArray({x, y, x + w, y - h}));
    link->SetValue("Border", s.NewArray({0, 0, (options & 1) ? 1.0 : 0.0}));
    link->SetValue("A", action);
    TPDFIndRef* reference = selected_->ReferenceTo(link);
    if (!reference) return 0;

    TPDFArray* annotations = AsArray(page->GetValue("Annots", false));
    if (!annotations || annotations->indirect) {
        // Absent, or something other than an array: a list of annotations starts here. An
        // indirect list may be shared with other pages, so the page gets a copy of its own.
        TPDFArray* shared = page->GetArray("Annots");
        annotations = s.NewArray();
        if (shared) {
            annotations->Reserve(shared->Count() + 1);
            for (TPDFObject* item : shared->items()) annotations->Append(item);
        }
        page->SetValue("Annots", annotations);
    }
    annotations->Append(reference);
    return 1;
}

int TVellix::AddLinkToWeb(double left, double top, double width, double height,
                          const std::string& address, int options) {
    return Safely(0, [&] {
        TPDFStructure& s = selected_->structure();
        TPDFDictionary* action = NewAction(s, "URI");
        action->SetValue("URI", s.NewString(address));
        return AddLink(left, top, width, height, options, action);
    });
}

int TVellix::AddLinkToPage(double left, double top, double width, double height, int page,
                           double position, int options) {
    return Safely(0, [&] {
        if (!pages().selectedPage()) return 0;
        TPDFDictionary* target = pages().FindPage(page);
        if (!target) return 0;
        TPDFStructure& s = selected_->structure();
        TPDFIndRef* reference = selected_->ReferenceTo(target);
        if (!reference) return 0;
        TPDFArray* destination = NewDestination(reference, page, position);
        if (!destination) return 0;
        TPDFDictionary* action = NewAction(s, "GoTo");
        action->SetValue("D", destination);
        return AddLink(left, top, width, height, options, action);
    });
}

int TVellix::AddLinkToFile(double left, double top, double width, double height,
                           const std::string& fileName, int page, double position, int newWindow,
                           int options) {
    if (page < 1) return 0;
    return Safely(0, [&] {
        if (!pages().selectedPage()) return 0;
        TPDFStructure& s = selected_->structure();
        // The page is in another file: its height is unknown, so the selected page's is used.
        TPDFArray* destination = NewDestination(s.NewNumber(page - 1), 0, position);
        if (!destination) return 0;
        TPDFDictionary* action = NewAction(s, "GoToR");
        action->SetValue("F", s.NewString(fileName));
        action->SetValue("NewWindow", s.NewBoolean(newWindow == 1));
        action->SetValue("D", destination);
        return AddLink(left, top, width, height, options, action);
    });
}

}  // namespace pdf
