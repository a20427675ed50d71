// The facade's outline items (bookmarks).
#include <unordered_set>

#include "pdf/objects.h"
#include "pdf/text_encoding.h"
#include "pdf/vellix.h"

namespace pdf {
namespace {

// True when `item` hangs below `root` through its "Parent" entries.
bool InOutlineTree(TPDFDictionary* item, const TPDFDictionary* root, int maxDepth) {
    std::unordered_set<const TPDFDictionary*> seen;
    for (TPDFDictionary* node = item; node && seen.insert(node).second;
         node = node->GetDictionary("Parent")) {
        if (node == root) return node != item;
        if (static_cast<int>(seen.size()) > maxDepth) return false;
    }
    return false;
}

// The last child of `parent`: its "Last", or the end of the "Next" chain from "First" when a
// damaged file lost "Last" (a chain that turns back on itself ends before the turn).
TPDFDictionary* LastChild(TPDFDictionary* parent) {
    if (TPDFDictionary* last = parent->GetDictionary("Last")) return last;
    TPDFDictionary* last = nullptr;
    std::unordered_set<const TPDFDictionary*> seen;
    for (TPDFDictionary* node = parent->GetDictionary("First"); node && seen.insert(node).second;
         node = node->GetDictionary("Next"))
        last = node;
    return last;
}

}  // namespace

TPDFIndRef* TVellix::NewOutline(TPDFIndRef* parent, const std::string& title, int page,
                                double position) {
    try {
        TPDFStructure& s = selected_->structure();
        TPDFDictionary* catalog = selected_->Catalog();
        const int maxDepth = selected_->limits().maxTreeDepth;
        TPDFDictionary* root = catalog->GetDictionary("Outlines");
        if (parent && (&parent->owner() != &s || !root)) return nullptr;
        if (!root) {
            root = s.NewDictionary();
            TPDFIndRef* rootRef = selected_->ReferenceTo(root);
            if (!rootRef) return nullptr;
            catalog->SetValue("Outlines", rootRef);
        } else if (!root->indirect) {
            // Items name the root as their parent, so it must be an object of its own.
            TPDFIndRef* rootRef = selected_->ReferenceTo(root);
            if (!rootRef) return nullptr;
            catalog->SetValue("Outlines", rootRef);
        }
        TPDFDictionary* target = root;
        if (parent) {
            target = AsDictionary(parent->Resolve());
            // Only items of this document's outline tree are parents.
            if (!target || !target->indirect || !target->Has("Title") ||
                !InOutlineTree(target, root, maxDepth))
                return nullptr;
        }

        TPDFDictionary* item = s.NewDictionary();
        item->SetValue("Title", s.NewString(EncodeTextString(title)));
        item->SetValue("Parent", s.NewReference(target->number, target->generation));
        TPDFObject* pageObject = pages().FindPage(page);
        TPDFObject* destinationPage = pageObject
                                          ? selected_->ReferenceTo(pageObject)
                                          : static_cast<TPDFObject*>(s.NewNumber(page - 1.0));
        if (!destinationPage) return nullptr;
        TPDFArray* destination = NewDestination(destinationPage, page, position);
        if (!destination) return nullptr;
        item->SetValue("Dest", destination);
        TPDFIndRef* itemRef = selected_->ReferenceTo(item);
        if (!itemRef) return nullptr;

        if (TPDFDictionary* last = LastChild(target)) {
            item->SetValue("Prev", s.NewReference(last->number, last->generation));
            last->SetValue("Next", s.NewReference(item->number, item->generation));
        } else {
            target->SetValue("First", s.NewReference(item->number, item->generation));
        }
        target->SetValue("Last", s.NewReference(item->number, item->generation));

        // Counts up the chain. A closed item (negative Count) grows more closed, and the new
        // item stays hidden from everything above it, whose counts are left alone.
        std::unordered_set<TPDFDictionary*> seen;
        for (TPDFDictionary* node = target; node && seen.insert(node).second;
             node = node == root ? nullptr : node->GetDictionary("Parent")) {
            const std::int64_t count = node->GetInteger("Count", 0);
            node->SetValue("Count",
                           s.NewNumber(static_cast<double>(count < 0 ? count - 1 : count + 1)));
            if (count < 0 || static_cast<int>(seen.size()) > maxDepth) break;
        }
        return itemRef;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace pdf
