// The facade's page capture and merging: pages of another document become form XObjects that
// are drawn onto the selected document's pages.
#include <algorithm>
#include <unordered_set>

#include "pdf/captured_page.h"
#include "pdf/facade_guard.h"
#include "pdf/merge.h"
#include "pdf/producer.h"
#include "pdf/rectangle.h"
#include "pdf/vellix.h"

namespace pdf {
namespace {

// The value of `key` on the page or its nearest ancestor, unresolved.
TPDFObject* InheritedValue(TPDFDictionary* page, std::string_view key, int maxDepth) {
    // The set stops the walk when a Parent chain loops back to a node already visited. The depth
    // test lets the loop visit at most maxDepth + 1 nodes: with maxDepth 0, only the page itself
    // is checked.
    std::unordered_set<const TPDFDictionary*> seen;
    for (TPDFDictionary* node = page; node && maxDepth-- >= 0;
         node = node->GetDictionary("Parent")) {
        if (!seen.insert(node).second) break;
        // The first node that has the key wins, so a page's own value hides any value on its
        // ancestors.
        if (TPDFObject* value = node->GetValue(key, false)) return value;
    }
    return nullptr;
}

// The page's content streams joined, each after one space, inside q and Q; nothing when a
// stream cannot be decoded.
std::optional<std::string> CombinedContent(TPDFDictionary* page) {
    std::vector<TPDFStream*> streams;
    // Contents may be one stream or an array of streams. Array items that are not streams are
    // skipped. Any other value leaves the list empty, so the result is just the q … Q wrapper.
    TPDFObject* contents = page->GetValue("Contents");
    if (TPDFArray* array = AsArray(contents)) {
        for (std::size_t i = 0; i < array->Count(); ++i) {
            if (TPDFStream* stream = AsStream(array->ResolvedItem(i))) streams.push_back(stream);
        }
    } else if (TPDFStream* stream = AsStream(contents)) {
        streams.push_back(stream);
    }
    // The space written before each stream keeps the last token of one stream from running into
    // the first token of the next, for example "Tj" followed by "BT".
    std::string combined = "q\n";
    for (TPDFStream* stream : streams) {
        std::optional<std::string> text = stream->DecodedData();
        // One stream that cannot be decoded abandons the whole capture, and CapturePageEx then
        // returns nullptr before it builds anything.
        if (!text) return std::nullopt;
        combined += ' ';
        combined += *text;
    }
    combined += "\nQ\n";
    return combined;
}

}  // namespace

// Matches by pointer identity against the selected document's captured pages only, so a page
// captured in another document is refused.
bool TVellix::OwnsCapturedPage(const TPDFCapturedPage* page) const {
    if (!page) return false;
    return std::any_of(selected_->capturedPages.begin(), selected_->capturedPages.end(),
                       [&](const auto& captured) { return captured.get() == page; });
}

// Returns 1 or 0 and leaves a message in lastMergeError_ on failure. The restructure argument must
// be 0. The handle must be listed in documents_ and must not be the selected document.
int TVellix::MergeDocument(TPDFDocument* handle, int restructure) {
    lastMergeError_.clear();
    if (restructure != 0 || !handle || handle == selected_) {
        lastMergeError_ = "no other open document to merge";
        return 0;
    }
    const bool listed = std::any_of(documents_.begin(), documents_.end(),
                                    [&](const auto& document) { return document.get() == handle; });
    if (!listed) {
        lastMergeError_ = "no other open document to merge";
        return 0;
    }
    try {
        // MergeDocuments writes its own message when it returns false. Any exception is turned
        // into the generic message below.
        if (!MergeDocuments(*selected_, *handle, lastMergeError_)) return 0;
    } catch (...) {
        lastMergeError_ = "the document cannot be merged";
        return 0;
    }
    RemoveDocument(handle);
    // The result of the Producer update is discarded, so a merge that succeeded still returns 1
    // even if this write fails.
    Safely(0, [&] { return SetInformationEntry("Producer", kProducer); });
    return 1;
}

// Removes the catalog's form, name tree, additional actions and open action. It returns 0 only
// when there is no catalog.
int TVellix::StripToPages() {
    return Safely(0, [&] {
        TPDFDictionary* catalog = selected_->Catalog();
        if (!catalog) return 0;
        for (const char* key : {"AcroForm", "Names", "AA", "OpenAction"}) catalog->RemoveKey(key);
        return 1;
    });
}

TPDFCapturedPage* TVellix::CapturePageEx(int page, int boxType) {
    return Safely<TPDFCapturedPage*>(nullptr, [&]() -> TPDFCapturedPage* {
        const int count = PageCount();
        // Pages are numbered from 1. A document with fewer than two pages is refused, so the page
        // that is hidden below is never the only one.
        if (count < 2 || page < 1 || page > count || !pages().SelectPage(page)) return nullptr;
        TPDFPageTree& tree = pages();
        TPDFStructure& s = selected_->structure();
        tree.FlushContent();
        TPDFDictionary* dictionary = tree.selectedPage();
        if (!dictionary) return nullptr;

        // Everything is checked before anything changes: a page that cannot be captured stays.
        TPDFArray* boxValue = boxType == 1 ? tree.BoxValue("CropBox") : nullptr;
        if (!boxValue || !TPDFRectangle(boxValue).valid()) boxValue = tree.BoxValue("MediaBox");
        const TPDFRectangle box(boxValue);
        // For example, a MediaBox [0 0 612 792] passes with width 612 and height 792. An empty,
        // inverted or non-finite box refuses the capture.
        if (!box.valid() || !(box.width() > 0) || !(box.height() > 0) ||
            !Finite({box.left(), box.bottom(), box.right(), box.top()}))
            return nullptr;
        const int rotation = NormalizedRotation(tree.Rotation());
        std::optional<std::string> content = CombinedContent(dictionary);
        if (!content) return nullptr;

        const int depth = selected_->limits().maxTreeDepth;
        auto captured = std::make_unique<TPDFCapturedPage>();
        // The predicate rejects names that another captured page of this document already uses, so
        // no two captured forms share one XObject name.
        captured->resourceName =
            tree.NewResourceName("VLXRXO", "XObject", [&](const std::string& name) {
                return std::any_of(selected_->capturedPages.begin(), selected_->capturedPages.end(),
                                   [&](const auto& other) { return other->resourceName == name; });
            });
        TPDFStream* form = s.NewStream();
        form->SetData(std::move(*content), true);
        TPDFDictionary& d = form->dictionary();
        // When CaptureMatrix yields nothing, the form has no Matrix entry, which PDF reads as the
        // identity.
        if (const std::optional<TMatrix> matrix = CaptureMatrix(rotation, box)) {
            d.SetValue("Matrix", s.NewArray({(*matrix)[0], (*matrix)[1], (*matrix)[2], (*matrix)[3],
                                             (*matrix)[4], (*matrix)[5]}));
        }
        d.SetValue("Type", s.CommonName("XObject"));
        d.SetValue("Subtype", s.CommonName("Form"));
        d.SetValue("FormType", s.NewNumber(1));
        d.SetValue("BBox", s.NewArray({box.left(), box.bottom(), box.right(), box.top()}));
        // The inherited Resources are stored as found and used only when they resolve to a
        // dictionary. Otherwise the form gets a Resources dictionary that holds only a ProcSet
        // array.
        if (TPDFObject* resources = InheritedValue(dictionary, "Resources", depth);
            resources && AsDictionary(Resolve(resources))) {
            d.SetValue("Resources", resources);
        } else {
            TPDFDictionary* procSet = s.NewDictionary();
            TPDFArray* sets = s.NewArray();
            for (const char* name : {"PDF", "Text", "ImageB", "ImageC", "ImageI"})
                sets->Append(s.CommonName(name));
            procSet->SetValue("ProcSet", sets);
            d.SetValue("Resources", procSet);
        }
        // Group is taken from the page's own dictionary only, not from its ancestors.
        if (TPDFObject* group = dictionary->GetValue("Group", false)) d.SetValue("Group", group);
        TPDFIndObj* entry = selected_->AddIndirect(form);
        if (!entry) return nullptr;

        captured->formNumber = entry->number;
        // The stored size is the size after rotation. For example, a 612 × 792 box at 90 gives
        // pageWidth 792 and pageHeight 612, while the offsets stay at the unrotated lower-left
        // corner.
        const bool quarter = rotation == 90 || rotation == 270;
        captured->pageWidth = quarter ? box.height() : box.width();
        captured->pageHeight = quarter ? box.width() : box.height();
        captured->xOffset = box.left();
        captured->yOffset = box.bottom();
        // The page is hidden only after the form object exists. When hiding fails, nothing is
        // added to capturedPages.
        if (!tree.HideSelectedPage()) return nullptr;
        // capturedPages owns the record. The returned pointer is what OwnsCapturedPage later
        // matches.
        selected_->capturedPages.push_back(std::move(captured));
        return selected_->capturedPages.back().get();
    });
}

// Boxtype 0 always captures the MediaBox.
TPDFCapturedPage* TVellix::CapturePage(int page) {
    return CapturePageEx(page, 0);
}

int TVellix::HidePage() {
    return Safely(0, [&] { return pages().HideSelectedPage() ? 1 : 0; });
}

int TVellix::DrawRotatedCapturedPage(TPDFCapturedPage* page, double x, double y, double width,
                                     double height, double angle) {
    if (!OwnsCapturedPage(page)) return 0;
    return Safely(0, [&] {
        if (!pages().editable()) return 0;  // never over a layer that could not be read
        const double px = ToPointsX(x), py = ToPointsY(y);
        const double w = ToPointsLength(width), h = ToPointsLength(height);
        if (!Finite({px, py, w, h, angle})) return 0;
        // The form is registered under its resource name on the current page, as a reference to
        // its object number with generation 0. If registration fails, 0 is returned and nothing is
        // drawn.
        if (!pages().RegisterResource("XObject", page->resourceName,
                                      selected_->structure().NewReference(page->formNumber, 0)))
            return 0;
        WriteRotatedCapturedPage(painter(), *page, px, py, w, h, angle);
        return 1;
    });
}

int TVellix::DrawCapturedPage(TPDFCapturedPage* page, double left, double top, double width,
                              double height) {
    if (!OwnsCapturedPage(page)) return 0;
    return Safely(0, [&] {
        if (!pages().editable()) return 0;  // never over a layer that could not be read
        // The left and top arguments are converted as the upper-left corner, in the facade's
        // units, to points.
        const double x = ToPointsX(left), y = ToPointsY(top);
        const double w = ToPointsLength(width), h = ToPointsLength(height);
        if (!Finite({x, y, w, h})) return 0;
        if (!pages().RegisterResource("XObject", page->resourceName,
                                      selected_->structure().NewReference(page->formNumber, 0)))
            return 0;
        WritePlainCapturedPage(painter(), *page, x, y, w, h);
        return 1;
    });
}

int TVellix::RenderPageToStream(double /*resolution*/, int /*page*/, int /*format*/,
                                std::ostream& /*stream*/) {
    return 0;
}

}  // namespace pdf
