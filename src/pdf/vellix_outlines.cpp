// The facade's outline items (bookmarks).
#include <unordered_set>

#include "pdf/number_format.h"
#include "pdf/text_encoding.h"
#include "pdf/vellix.h"

namespace pdf {

TPDFIndRef* TVellix::NewOutline(TPDFIndRef* parent, const std::string& title, int page,
                                double position) {
    try {
        TPDFStructure& s = selected_->structure();
        TPDFDictionary* catalog = selected_->Catalog();
        TPDFDictionary* root = catalog->GetDictionary("Outlines");
        if (!root) {
            root = s.NewDictionary();
            TPDFIndRef* rootRef = selected_->ReferenceTo(root);
            if (!rootRef) return nullptr;
            catalog->SetValue("Outlines", rootRef);
        }
        TPDFDictionary* target = root;
        if (parent) {
            target = AsDictionary(parent->Resolve());
            // Only items of this document's outline tree are parents.
            if (!target || target == root || !target->Has("Title") || !target->Has("Parent"))
                return nullptr;
        }
        const double y = ToPointsY(position);
        if (!IsWritableNumber(y)) return nullptr;

        TPDFDictionary* item = s.NewDictionary();
        item->SetValue("Title", s.NewString(EncodeTextString(title)));
        item->SetValue("Parent", s.NewReference(target->number, target->generation));
        TPDFArray* destination = s.NewArray();
        if (TPDFDictionary* pageObject = pages().FindPage(page)) {
            destination->Append(selected_->ReferenceTo(pageObject));
        } else {
            destination->Append(s.NewNumber(page - 1));
        }
        destination->Append(s.CommonName("XYZ"));
        destination->Append(s.NewNumber(0));
        destination->Append(s.NewNumber(y));
        destination->Append(s.NewNumber(0));
        item->SetValue("Dest", destination);
        TPDFIndRef* itemRef = selected_->ReferenceTo(item);
        if (!itemRef) return nullptr;

        if (TPDFDictionary* last = target->GetDictionary("Last")) {
            item->SetValue("Prev", s.NewReference(last->number, last->generation));
            last->SetValue("Next", s.NewReference(item->number, 0));
        } else {
            target->SetValue("First", s.NewReference(item->number, 0));
        }
        target->SetValue("Last", s.NewReference(item->number, 0));

        // Counts up the chain; a closed item (negative Count) grows more closed.
        std::unordered_set<TPDFDictionary*> seen;
        for (TPDFDictionary* node = target; node && seen.insert(node).second;
             node = node == root ? nullptr : node->GetDictionary("Parent")) {
            const std::int64_t count = node->GetInteger("Count", 0);
            node->SetValue("Count",
                           s.NewNumber(static_cast<double>(count < 0 ? count - 1 : count + 1)));
            if (seen.size() > static_cast<std::size_t>(selected_->limits().maxTreeDepth)) break;
        }
        return itemRef;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace pdf
