/*
 * Keeps an index of the page leaves of a PDF page tree, mends the tree while it builds that index,
 * and edits pages and their content streams through a painter. BuildIndex fills leaves_ (each page
 * with the node that lists it) and nodeParent_ (node to node above it). Page lookups, counts and
 * edits use these two. The selected page is held in page_, its streams in streams_, and the stream
 * loaded into the painter in current_ (1-based). Every operation that changes the selection or the
 * tree first calls FlushContent, so painter edits land in the stream that was current before
 * indices shift; SelectPage then rebuilds streams_ from "Contents".
 */
#include "pdf/page_tree.h"

#include <chrono>
#include <cmath>
#include <unordered_set>

#include "pdf/document.h"
#include "pdf/md5.h"
#include "pdf/random_bytes.h"

namespace pdf {
namespace {

// SelectPage does not append to a last stream whose encoded size is above this unless combined_ is
// set; a 600000-byte marked stream gets a fresh stream after it instead.
constexpr std::size_t kReuseLimit = 500000;  // bytes of an engine stream still appended to
// Scaled by the number of new pages and passed to TPDFStructure::Reserve before InsertPages
// creates them.
constexpr int kObjectsPerNewPage = 26;
constexpr std::string_view kNewPageResources =
    "<< /ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ] >>";
// The resource dictionaries DeletePages scans for streams that only deleted pages use.
constexpr std::string_view kResourceCategories[] = {"Font",      "XObject", "Properties",
                                                    "ExtGState", "Shading", "ColorSpace"};

// Recognises streams made by NewMarkedStream, which carry this marker entry; only such streams are
// emptied or reused without reuseAnyStream.
bool IsMarked(const TPDFStream* stream) {
    return stream->dictionary().IsName("LC", "VLXR");
}

// True when the stream's only filter is Flate.
bool IsFlateOnly(const TPDFStream* stream) {
    // A lone "Filter" name of FlateDecode, or an array of exactly one item resolving to that name,
    // qualifies; a missing "Filter" does not.
    const TPDFDictionary& dictionary = stream->dictionary();
    if (dictionary.IsName("Filter", "FlateDecode")) return true;
    const TPDFArray* list = dictionary.GetArray("Filter");
    const TPDFName* only = list && list->Count() == 1 ? AsName(list->ResolvedItem(0)) : nullptr;
    return only && only->value == "FlateDecode";
}

// An untyped node counts as a branch when it has a "Kids" array.
bool IsIntermediate(const TPDFDictionary* node) {
    if (node->IsName("Type", "Pages")) return true;
    return !node->Has("Type") && node->GetArray("Kids") != nullptr;
}

// An untyped node without "Kids" counts as a page, so a bare dictionary in Kids is kept as a page.
bool IsLeaf(const TPDFDictionary* node) {
    if (node->IsName("Type", "Page")) return true;
    return !node->Has("Type") && node->GetArray("Kids") == nullptr;
}

// Only a four-number box counts; [0 0 612] or one with a string item makes BuildIndex look higher
// up or add the default box.
bool HasMediaBox(const TPDFDictionary* node) {
    const TPDFArray* box = AsArray(node->GetValue("MediaBox"));
    if (!box || box->Count() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!AsNumeric(box->ResolvedItem(i))) return false;
    }
    return true;
}

// A copy of a direct value; indirect objects inside it are shared by reference.
TPDFObject* CopyDirect(TPDFStructure& structure, TPDFObject* object, int depth = 0) {
    // Depth past 64 gives a null, so a self-containing value cannot recurse without end.
    if (!object || depth > 64) return structure.NewNull();
    // The top object is copied even when indirect; only nested indirect objects become references,
    // so the copy shares them.
    if (depth > 0 && object->indirect)
        return structure.NewReference(object->number, object->generation);
    switch (object->kind()) {
        case Kind::Dictionary: {
            TPDFDictionary* copy = structure.NewDictionary();
            for (const auto& [key, value] : AsDictionary(object)->entries())
                copy->SetValue(key->value, CopyDirect(structure, value, depth + 1));
            return copy;
        }
        case Kind::Array: {
            TPDFArray* copy = structure.NewArray();
            for (TPDFObject* item : AsArray(object)->items())
                copy->Append(CopyDirect(structure, item, depth + 1));
            return copy;
        }
        // The stream copy gets its own dictionary copy and the encoded bytes as they are, keeping
        // the original "Filter" valid.
        case Kind::Stream: {
            TPDFStream* stream = AsStream(object);
            TPDFStream* copy = structure.NewStream();
            copy->SetDictionary(
                AsDictionary(CopyDirect(structure, &stream->dictionary(), depth + 1)));
            copy->SetRawData(stream->data());
            return copy;
        }
        case Kind::IndRef: {
            TPDFIndRef* ref = AsIndRef(object);
            return structure.NewReference(ref->objectNumber, ref->objectGeneration);
        }
        case Kind::Boolean:
            return structure.NewBoolean(static_cast<const TPDFBoolean*>(object)->value);
        case Kind::Numeric:
            return structure.NewNumber(static_cast<const TPDFNumeric*>(object)->value);
        case Kind::String: {
            const auto* string = static_cast<const TPDFString*>(object);
            return structure.NewString(string->value, string->hex);
        }
        case Kind::Name:
            return structure.NewName(static_cast<const TPDFName*>(object)->value);
        default:
            return structure.NewNull();
    }
}

// A missing, non-numeric or non-finite item reads as 0, so a MediaBox [0 0 612 792] gives 612 and
// 792, and one with NaN in it still gives a finite size.
double NumberAt(const TPDFArray* array, std::size_t index) {
    const TPDFNumeric* number = AsNumeric(array->ResolvedItem(index));
    return number && std::isfinite(number->value) ? number->value : 0.0;
}

}  // namespace

TPDFPageTree::TPDFPageTree(TPDFDocument& document)
    : document_(document), painter_(std::make_unique<TPDFPainter>()) {}

TPDFPageTree::~TPDFPageTree() = default;

// Clears all selection state, including combined_, before the new root is indexed.
void TPDFPageTree::SetRoot(TPDFDictionary* root) {
    root_ = root;
    selected_ = 0;
    page_ = nullptr;
    streams_.clear();
    current_ = 0;
    editable_ = false;
    combined_ = false;
    painter_->Reset();
    Invalidate();
    if (!root_) return;
    // The root's box sets the defaults used for pages with no box anywhere up their chain; [0 0
    // 595 842] gives 595 by 842.
    if (TPDFArray* box = AsArray(root_->GetValue("MediaBox")); box && box->Count() >= 4) {
        defaultWidth = std::fabs(NumberAt(box, 2) - NumberAt(box, 0));
        defaultHeight = std::fabs(NumberAt(box, 3) - NumberAt(box, 1));
    }
    // SelectPage goes through FindPage and PageCount, which build the index for the new root.
    SelectPage(1);
}

// ---- the page index ----------------------------------------------------------------------------

void TPDFPageTree::BuildIndex() {
    // Marked valid up front so PageCount calls reached from inside this build do not start another
    // build.
    leaves_.clear();
    nodeParent_.clear();
    indexValid_ = true;
    if (!root_) return;

    // Depth-first over Kids. The tree is mended on the way, so what is written is sound: a kid
    // that loops back or is no page or node is cut out, a page listed twice becomes a copy (as
    // viewers show it), and every kid's "Parent" names the node that lists it.
    struct Frame {
        // One stack entry per open node: next is the Kids index still to visit, firstLeaf the size
        // of leaves_ when the node was entered.
        TPDFDictionary* node;
        std::size_t next;
        std::size_t firstLeaf;
        bool mediaBox;  // the node or an ancestor has a usable "MediaBox"
    };
    TPDFStructure& structure = document_.structure();
    std::unordered_set<const TPDFObject*> nodes{root_};
    std::unordered_set<const TPDFObject*> pages;
    // The root is the top of the tree, so a "Parent" on it is dropped.
    if (root_->Has("Parent")) root_->RemoveKey("Parent");
    std::vector<Frame> stack{{root_, 0, 0, HasMediaBox(root_)}};
    nodeParent_[root_] = nullptr;
    const int maxDepth = document_.limits().maxTreeDepth;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        TPDFArray* kids = frame.node->GetArray("Kids");
        if (!kids || frame.next >= kids->Count()) {
            // The node's leaves are known now: a damaged "Count" is set right.
            const double leaves = static_cast<double>(leaves_.size() - frame.firstLeaf);
            // Example: a node whose walk added 3 leaves but whose "Count" says 5 gets 3.
            if (frame.node->GetInteger("Count", -1) != static_cast<std::int64_t>(leaves)) {
                frame.node->SetValue("Count", structure.NewNumber(leaves));
            }
            stack.pop_back();
            continue;
        }
        // Cut or reinserted items keep frame.next unchanged, so the item now at that index is
        // visited next.
        const std::size_t at = frame.next;
        TPDFObject* item = kids->Item(at);
        TPDFDictionary* kid = AsDictionary(Resolve(item));
        if (kid && !AsIndRef(item)) {
            // A direct kid: made an indirect object so it can have a parent and a number.
            kids->Remove(at);
            // When no reference can be made, the kid stays removed and the walk goes on with the
            // item that moved into its place.
            TPDFIndRef* ref = document_.ReferenceTo(kid);
            if (!ref) continue;
            kids->Insert(at, ref);
        }
        // A node typed Pages but without a "Kids" array is neither branch nor page here, so it is
        // cut.
        const bool intermediate = kid && IsIntermediate(kid) && kid->GetArray("Kids");
        const bool leaf = kid && !intermediate && IsLeaf(kid);
        // A branch already seen, a branch at the depth limit, and a node used both as branch and
        // as page are all removed from Kids with Delete, which releases the item.
        if (!kid || (!intermediate && !leaf) || (intermediate && nodes.count(kid)) ||
            (intermediate && static_cast<int>(stack.size()) >= maxDepth) ||
            (leaf && nodes.count(kid))) {
            kids->Delete(at);  // a loop, a dead end or no page at all: cut out
            continue;
        }
        // The first listing keeps the original; each later listing gets a deep copy of the page
        // registered as a new indirect object.
        if (leaf && !pages.insert(kid).second) {
            // The same page listed again: a copy of its own, as readers show it twice.
            TPDFDictionary* copy = AsDictionary(CopyDirect(structure, kid));
            TPDFIndRef* ref = copy ? document_.ReferenceTo(copy) : nullptr;
            if (!ref) {
                kids->Delete(at);
                continue;
            }
            // Drawing on one of the two must not draw on the other: a shared "Contents"
            // array becomes the copy's own.
            if (TPDFArray* contents = AsArray(copy->GetValue("Contents")))
                copy->SetValue("Contents", CopyDirect(structure, contents));
            // Replace releases the old reference to the shared page and puts one to the copy in
            // its place.
            kids->Replace(at, ref);
            pages.insert(copy);
            kid = copy;
        }
        ++frame.next;
        // A direct node has no number to point to, so its kids' "Parent" is only set when the node
        // is indirect.
        if (frame.node->indirect) {
            TPDFIndRef* parent = AsIndRef(kid->GetValue("Parent", false));
            if (!parent || parent->objectNumber != frame.node->number ||
                parent->objectGeneration != frame.node->generation)
                kid->SetValue("Parent",
                              structure.NewReference(frame.node->number, frame.node->generation));
        }
        // Inherited down the walk: once a node has a usable box, pages under it need none of their
        // own.
        const bool mediaBox = frame.mediaBox || HasMediaBox(kid);
        if (intermediate) {
            // Nodes classified by their Kids get the explicit type, so the tree written out is
            // typed throughout.
            if (!kid->IsName("Type", "Pages")) kid->SetValue("Type", structure.CommonName("Pages"));
            nodes.insert(kid);
            nodeParent_[kid] = frame.node;
            // The child's frame starts counting leaves at the current size of leaves_, which its
            // "Count" check later subtracts.
            stack.push_back({kid, 0, leaves_.size(), mediaBox});
            continue;
        }
        if (!kid->IsName("Type", "Page")) kid->SetValue("Type", structure.CommonName("Page"));
        // A page keeps no "Kids", matching how it was classified.
        if (kid->Has("Kids")) kid->RemoveKey("Kids");
        if (!mediaBox) {
            // Uses the root's defaults, or whatever defaultWidth and defaultHeight hold when the
            // root has no box.
            kid->SetValue("MediaBox", structure.NewArray({0, 0, defaultWidth, defaultHeight}));
        }
        leaves_.push_back({kid, frame.node});
    }
}

// Rebuilds the index when indexValid_ is false, so tree edits followed by Invalidate are seen on
// the next call.
int TPDFPageTree::PageCount() {
    if (!indexValid_) BuildIndex();
    return static_cast<int>(leaves_.size());
}

// Page numbers are 1-based; 0 or past the count gives nullptr.
TPDFDictionary* TPDFPageTree::FindPage(int n) {
    if (n < 1 || n > PageCount()) return nullptr;
    return leaves_[static_cast<std::size_t>(n - 1)].page;
}

TPDFDictionary* TPDFPageTree::ParentOf(int n) {
    if (n < 1 || n > PageCount()) return nullptr;
    return leaves_[static_cast<std::size_t>(n - 1)].parent;
}

// Walks nodeParent_ from node to the root, which maps to nullptr; a node not in the map gives a
// chain of just itself.
std::vector<TPDFDictionary*> TPDFPageTree::Ancestry(TPDFDictionary* node) {
    std::vector<TPDFDictionary*> chain;
    while (node) {
        chain.push_back(node);
        auto up = nodeParent_.find(node);
        node = up == nodeParent_.end() ? nullptr : up->second;
    }
    return chain;
}

// Each node from node up to the root changes by delta, never below 0; an existing numeric "Count"
// is edited in place, while a missing one or a reference is replaced by a new number.
void TPDFPageTree::AddToCounts(TPDFDictionary* node, std::int64_t delta) {
    for (TPDFDictionary* ancestor : Ancestry(node)) {
        const std::int64_t count =
            std::max<std::int64_t>(0, ancestor->GetInteger("Count", 0) + delta);
        TPDFNumeric* value = AsNumeric(ancestor->GetValue("Count", false));
        if (value) {
            value->value = static_cast<double>(count);
        } else {
            ancestor->SetValue("Count",
                               document_.structure().NewNumber(static_cast<double>(count)));
        }
    }
}

// The page's own value wins; then "Parent" links are followed, stopping on a repeated node or past
// maxTreeDepth steps, so a looping chain ends with nullptr.
TPDFObject* TPDFPageTree::Inherited(TPDFDictionary* page, std::string_view key) {
    std::unordered_set<const TPDFDictionary*> seen;
    TPDFDictionary* node = page;
    for (int depth = 0; node && depth <= document_.limits().maxTreeDepth; ++depth) {
        if (!seen.insert(node).second) break;
        if (TPDFObject* value = node->GetValue(key)) return value;
        node = node->GetDictionary("Parent");
    }
    return nullptr;
}

// ---- selection ---------------------------------------------------------------------------------

TPDFStream* TPDFPageTree::NewMarkedStream(std::string data) {
    // Every stream the engine creates carries the marker IsMarked looks for.
    TPDFStream* stream = document_.structure().NewStream(std::move(data));
    stream->dictionary().SetValue("LC", document_.structure().NewName("VLXR"));
    return stream;
}

bool TPDFPageTree::SelectPage(int n) {
    // Flushed before selected_ and streams_ change, so edits go to the old page's stream.
    FlushContent();
    sizeKnown_ = false;
    TPDFDictionary* page = FindPage(n);
    if (!page) return false;
    TPDFStructure& structure = document_.structure();
    selected_ = n;
    page_ = page;
    streams_.clear();

    // Read unresolved to tell a reference, a direct array and a direct stream apart.
    TPDFObject* contents = page->GetValue("Contents", false);
    TPDFArray* array = nullptr;
    if (!contents) {
        array = structure.NewArray();
        array->Append(document_.ReferenceTo(NewMarkedStream({})));
        page->SetValue("Contents", array);
    } else if (AsIndRef(contents)) {
        // A referenced array is kept and shared; a referenced stream is wrapped in a new direct
        // array.
        array = AsArray(Resolve(contents));
        if (!array) {
            array = structure.NewArray();
            array->Append(contents);
            page->SetValue("Contents", array);
        }
    } else {
        array = AsArray(contents);
        if (!array) {
            // A direct stream or junk: keep a stream, drop the rest.
            array = structure.NewArray();
            // A direct stream is made indirect and kept; any other direct value is dropped.
            if (TPDFStream* direct = AsStream(contents))
                array->Append(document_.ReferenceTo(direct));
            page->SetValue("Contents", array);
        }
    }

    TPDFStream* last = AsStream(array->ResolvedItem(array->Count() - 1));
    // The last stream is appended to only when it is marked (or reuseAnyStream is set), small
    // enough or already combined, and decodable; otherwise a new empty marked stream goes at the
    // end.
    bool reuse = last && (IsMarked(last) || reuseAnyStream) &&
                 (combined_ || last->data().size() <= kReuseLimit) &&
                 last->DecodedData().has_value();
    if (!reuse) array->Append(document_.ReferenceTo(NewMarkedStream({})));

    // Items that are not streams are replaced with empty streams so streams_ matches "Contents"
    // index for index.
    for (std::size_t i = 0; i < array->Count(); ++i) {
        TPDFStream* stream = AsStream(array->ResolvedItem(i));
        if (!stream) {
            stream = structure.NewStream();
            array->Replace(i, document_.ReferenceTo(stream));
        }
        streams_.push_back(stream);
    }

    // The last stream is the current one and the one the painter loads.
    current_ = static_cast<int>(streams_.size());
    painter_->Reset();
    painter_->precision = structure.precision;
    painter_->LoadContent(streams_.back()->DecodedData().value_or(std::string()));
    editable_ = true;
    return true;
}

// ---- insert, delete, move ----------------------------------------------------------------------

bool TPDFPageTree::InsertPages(int position, int count, double width, double height) {
    if (!root_ || count < 1) return false;
    const int total = PageCount();
    if (position < 1 || position > total + 1) return false;
    FlushContent();

    TPDFDictionary* parent = root_;
    TPDFArray* kids = nullptr;
    std::size_t index = 0;
    // The first and last positions go straight into the root's Kids; any other goes after the page
    // before it in that page's own parent. Example: 5 pages, position 3 puts the new pages after
    // page 2 in page 2's parent.
    if (position == 1 || position == total + 1) {
        kids = root_->GetArray("Kids");
        if (!kids) {
            kids = document_.structure().NewArray();
            root_->SetValue("Kids", kids);
        }
        index = position == 1 ? 0 : kids->Count();
    } else {
        const Leaf& before = leaves_[static_cast<std::size_t>(position - 2)];
        parent = before.parent;
        kids = parent->GetArray("Kids");
        std::optional<std::size_t> at = kids ? kids->IndexOf(before.page) : std::nullopt;
        if (!at) return false;
        index = *at + 1;
    }

    TPDFStructure& structure = document_.structure();
    structure.Reserve(static_cast<std::size_t>(count) * kObjectsPerNewPage);
    // Counts of the parent and all nodes above it rise by count before the pages exist.
    AddToCounts(parent, count);
    std::vector<Leaf> added;
    for (int i = 0; i < count; ++i) {
        TPDFDictionary* page = structure.NewDictionary();
        page->SetValue("Type", structure.CommonName("Page"));
        if (parent->indirect)
            page->SetValue("Parent", structure.NewReference(parent->number, parent->generation));
        page->SetValue("MediaBox", structure.NewArray({0, 0, width, height}));
        page->SetValue("CropBox", structure.NewArray({0, 0, width, height}));
        page->SetValue("Rotate", structure.NewNumber(0));
        // Every new page gets its own resources parsed from the fixed text, so no page shares
        // them.
        page->SetValue("Resources", structure.ParseText(kNewPageResources));
        TPDFIndRef* pageRef = document_.ReferenceTo(page);
        if (!pageRef) return false;
        kids->Insert(index++, pageRef);
        TPDFArray* contents = structure.NewArray();
        TPDFIndRef* streamRef = document_.ReferenceTo(NewMarkedStream({}));
        if (!streamRef) return false;
        contents->Append(streamRef);
        page->SetValue("Contents", contents);
        added.push_back({page, parent});
    }
    // leaves_ is patched in place instead of rebuilt, with each new page's parent recorded.
    leaves_.insert(leaves_.begin() + (position - 1), added.begin(), added.end());
    return SelectPage(position);
}

bool TPDFPageTree::DeletePages(int first, int count) {
    const int total = PageCount();
    // At least one page must remain; deleting 3 of 3 pages is refused.
    if (first < 1 || count < 1 || first > total || count > total - first + 1 || total - count < 1) {
        return false;
    }
    FlushContent();
    const auto begin = static_cast<std::size_t>(first - 1);
    const auto end = begin + static_cast<std::size_t>(count);

    // Everything a kept page reaches stays intact; only what the deleted pages alone use is
    // emptied, so it is not written out in full.
    std::unordered_set<const TPDFObject*> kept;
    std::vector<TPDFObject*> pending;
    for (std::size_t i = 0; i < leaves_.size(); ++i) {
        if (i < begin || i >= end) pending.push_back(leaves_[i].page);
    }
    while (!pending.empty()) {
        TPDFObject* object = pending.back();
        pending.pop_back();
        if (!object || !kept.insert(object).second) continue;
        if (TPDFIndRef* ref = AsIndRef(object)) {
            pending.push_back(ref->Resolve());
        } else if (TPDFArray* array = AsArray(object)) {
            for (TPDFObject* item : array->items()) pending.push_back(item);
        } else if (TPDFDictionary* dictionary = DictionaryOf(object)) {
            // The stream's dictionary is walked here directly rather than pushed, so it is marked
            // reached explicitly.
            if (object->kind() == Kind::Stream) kept.insert(dictionary);
            for (const auto& [key, value] : dictionary->entries()) {
                if (key->value != "Parent") pending.push_back(value);
            }
        }
    }
    for (std::size_t i = begin; i < end; ++i) {
        TPDFDictionary* page = leaves_[i].page;
        // A deleted page that a kept page reaches (through an annotation or a form) keeps its
        // streams.
        if (kept.count(page)) continue;
        if (TPDFDictionary* resources = AsDictionary(Inherited(page, "Resources"))) {
            for (std::string_view category : kResourceCategories) {
                TPDFDictionary* entries = resources->GetDictionary(category);
                // A category dictionary that a kept page reaches is left whole.
                if (!entries || kept.count(entries)) continue;
                for (const auto& entry : entries->entries()) {
                    TPDFStream* stream = AsStream(Resolve(entry.second));
                    // A stream only deleted pages use gets a tiny fixed uncompressed body in place
                    // of its data.
                    if (stream && !kept.count(stream)) stream->SetData("123", false);
                }
            }
        }
        TPDFObject* contents = page->GetValue("Contents");
        std::vector<TPDFStream*> streams;
        if (TPDFArray* array = AsArray(contents)) {
            for (std::size_t k = 0; k < array->Count(); ++k)
                streams.push_back(AsStream(array->ResolvedItem(k)));
        } else {
            streams.push_back(AsStream(contents));
        }
        for (TPDFStream* stream : streams) {
            // Content streams are emptied only when no kept page reaches them.
            if (stream && !kept.count(stream)) stream->SetData({}, false);
        }
    }

    for (std::size_t i = begin; i < end; ++i) {
        const Leaf& leaf = leaves_[i];
        // Pages are unlinked only after all emptying is done, because the reachability check used
        // leaves_ with its original indices.
        TPDFArray* kids = leaf.parent->GetArray("Kids");
        if (std::optional<std::size_t> at = kids ? kids->IndexOf(leaf.page) : std::nullopt) {
            kids->Remove(*at);
            AddToCounts(leaf.parent, -1);
        }
    }
    Invalidate();
    selected_ = 0;
    page_ = nullptr;
    streams_.clear();
    current_ = 0;
    editable_ = false;
    painter_->Reset();
    // The first page is selected after any deletion.
    SelectPage(1);
    return true;
}

bool TPDFPageTree::MovePage(int from, int to) {
    const int total = PageCount();
    if (from < 1 || from > total) return false;
    // Out-of-range targets are clamped: 0 becomes 1 and past the end becomes the last page.
    to = std::clamp(to, 1, total);
    FlushContent();
    // Copied by value because the next lines erase it from leaves_.
    const Leaf moving = leaves_[static_cast<std::size_t>(from - 1)];
    TPDFArray* oldKids = moving.parent->GetArray("Kids");
    std::optional<std::size_t> at = oldKids ? oldKids->IndexOf(moving.page) : std::nullopt;
    if (!at) return false;
    // The reference itself is moved, so the page keeps its object number.
    TPDFObject* ref = oldKids->Item(*at);
    oldKids->Remove(*at);
    AddToCounts(moving.parent, -1);
    leaves_.erase(leaves_.begin() + (from - 1));

    TPDFDictionary* parent = root_;
    TPDFArray* kids = nullptr;
    std::size_t index = 0;
    const int remaining = total - 1;
    // With a single page, it goes back at the end of the root's Kids.
    if (remaining == 0) {
        kids = root_->GetArray("Kids");
        index = kids ? kids->Count() : 0;
    } else if (to == remaining + 1) {
        const Leaf& before = leaves_[static_cast<std::size_t>(to - 2)];
        parent = before.parent;
        kids = parent->GetArray("Kids");
        at = kids ? kids->IndexOf(before.page) : std::nullopt;
        if (at) index = *at + 1;
    } else {
        // Otherwise it goes before the page now at the target. Example: 4 pages, moving 1 to 3
        // leaves [2,3,4], inserts before 4 and gives 2,3,1,4.
        const Leaf& after = leaves_[static_cast<std::size_t>(to - 1)];
        parent = after.parent;
        kids = parent->GetArray("Kids");
        at = kids ? kids->IndexOf(after.page) : std::nullopt;
        if (at) index = *at;
    }
    // The cached leaves_ no longer match the tree at this point, so Invalidate is called before
    // failing.
    if (!kids || (remaining > 0 && !at)) {
        Invalidate();
        return false;
    }
    kids->Insert(index, ref);
    AddToCounts(parent, 1);
    if (parent->indirect) {
        moving.page->SetValue(
            "Parent", document_.structure().NewReference(parent->number, parent->generation));
    }
    leaves_.insert(leaves_.begin() + (to - 1), Leaf{moving.page, parent});
    // selected_ follows page_ to wherever it is now in the order.
    for (std::size_t i = 0; i < leaves_.size(); ++i) {
        if (leaves_[i].page == page_) selected_ = static_cast<int>(i) + 1;
    }
    return true;
}

// ---- size, boxes, rotation -----------------------------------------------------------------

void TPDFPageTree::MeasurePage() {
    // Cached until SelectPage clears sizeKnown_.
    if (sizeKnown_ || !page_) return;
    if (TPDFArray* box = AsArray(Inherited(page_, "MediaBox"))) {
        width_ = std::fabs(NumberAt(box, 2) - NumberAt(box, 0));
        height_ = std::fabs(NumberAt(box, 3) - NumberAt(box, 1));
    } else {
        width_ = defaultWidth;
        height_ = defaultHeight;
        // A page with no box anywhere up the chain is given the default box, so it is stated
        // explicitly from then on.
        page_->SetValue("MediaBox", document_.structure().NewArray({0, 0, width_, height_}));
    }
    sizeKnown_ = true;
}

double TPDFPageTree::Width() {
    MeasurePage();
    return page_ ? width_ : 0;
}

double TPDFPageTree::Height() {
    MeasurePage();
    return page_ ? height_ : 0;
}

// Reads any page without touching the cache or writing a default box.
double TPDFPageTree::HeightOf(int n) {
    TPDFDictionary* page = FindPage(n);
    if (!page) return 0;
    if (TPDFArray* box = AsArray(Inherited(page, "MediaBox")))
        return std::fabs(NumberAt(box, 3) - NumberAt(box, 1));
    return defaultHeight;
}

void TPDFPageTree::SetWidth(double width) {
    if (!page_) return;
    // Height is read first, which measures the page if needed; both boxes are rewritten from the
    // origin 0,0, dropping any offset origin.
    const double height = Height();
    page_->SetValue("MediaBox", document_.structure().NewArray({0, 0, width, height}));
    page_->SetValue("CropBox", document_.structure().NewArray({0, 0, width, height}));
    width_ = width;
}

void TPDFPageTree::SetHeight(double height) {
    if (!page_) return;
    const double width = Width();
    page_->SetValue("MediaBox", document_.structure().NewArray({0, 0, width, height}));
    page_->SetValue("CropBox", document_.structure().NewArray({0, 0, width, height}));
    height_ = height;
}

void TPDFPageTree::SetCropBox(double x1, double y1, double x2, double y2) {
    if (page_) page_->SetValue("CropBox", document_.structure().NewArray({x1, y1, x2, y2}));
}

TPDFArray* TPDFPageTree::BoxValue(std::string_view name) {
    return page_ ? AsArray(Inherited(page_, name)) : nullptr;
}

int TPDFPageTree::Rotation() {
    if (!page_) return 0;
    TPDFNumeric* rotate = AsNumeric(Inherited(page_, "Rotate"));
    // AsInt32 rounds, so a Rotate of 89.6 gives 90.
    return rotate ? rotate->AsInt32() : 0;
}

void TPDFPageTree::SetRotation(int angle) {
    if (page_) page_->SetValue("Rotate", document_.structure().NewNumber(angle));
}

// ---- resources -----------------------------------------------------------------------------

TPDFDictionary* TPDFPageTree::PageResources() {
    if (!page_) return nullptr;
    TPDFStructure& structure = document_.structure();
    TPDFObject* own = page_->GetValue("Resources", false);
    if (own) {
        // An own "Resources" that does not resolve to a dictionary is replaced with a new empty
        // one below.
        if (TPDFDictionary* resources = AsDictionary(Resolve(own))) return resources;
    } else if (TPDFDictionary* inherited = AsDictionary(Inherited(page_, "Resources"))) {
        // Additions through the returned dictionary then reach every page that inherits it.
        return inherited;  // shared with the sibling pages
    }
    TPDFDictionary* resources = structure.NewDictionary();
    page_->SetValue("Resources", resources);
    return resources;
}

bool TPDFPageTree::RegisterResource(std::string_view category, std::string_view name,
                                    TPDFObject* value) {
    TPDFDictionary* resources = PageResources();
    if (!resources || !value) return false;
    TPDFStructure& structure = document_.structure();
    TPDFObject* entry = resources->GetValue(category, false);
    // A missing or non-dictionary category entry is replaced with a new dictionary.
    TPDFDictionary* dictionary = AsDictionary(Resolve(entry));
    if (!dictionary) {
        dictionary = structure.NewDictionary();
        resources->SetValue(category, dictionary);
    }
    TPDFObject* existing = dictionary->GetValue(name, false);
    // An existing direct value is kept; an existing reference is replaced only when value refers
    // to another object. Returns true either way.
    if (!existing) {
        dictionary->SetValue(name, value);
    } else if (TPDFIndRef* ref = AsIndRef(existing)) {
        const TPDFIndRef* wanted = AsIndRef(value);
        if (!wanted || wanted->objectNumber != ref->objectNumber ||
            wanted->objectGeneration != ref->objectGeneration) {
            dictionary->SetValue(name, value);
        }
    }
    return true;
}

std::string TPDFPageTree::NewResourceName(std::string_view prefix, std::string_view category,
                                          const std::function<bool(const std::string&)>& taken) {
    TPDFDictionary* resources = PageResources();
    TPDFDictionary* dictionary = resources ? resources->GetDictionary(category) : nullptr;
    for (;;) {
        // The seed mixes the clock, random bytes, a per-tree counter and the document's address,
        // and its MD5 gives 8 hex digits after the prefix, like prefix followed by 8 hex
        // characters.
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        std::string seed = std::to_string(now) + RandomBytes(1) + std::to_string(++nameCounter_) +
                           std::to_string(reinterpret_cast<std::uintptr_t>(&document_));
        std::string name = std::string(prefix) + Md5::HexOf(seed).substr(0, 8);
        // Retries until the name is neither in the page's category dictionary nor rejected by
        // taken.
        if (dictionary && dictionary->Has(name)) continue;
        if (taken && taken(name)) continue;
        return name;
    }
}

// ---- content streams -------------------------------------------------------------------------

bool TPDFPageTree::LoadStreamIntoPainter(TPDFStream* stream) {
    // Only unfiltered or Flate-only streams are loaded; on refusal the painter keeps its previous
    // content and the caller sets editable_ false.
    if (stream->dictionary().Has("Filter") && !IsFlateOnly(stream)) return false;
    std::optional<std::string> text = stream->DecodedData();
    if (!text) return false;
    painter_->Reset();
    painter_->precision = document_.structure().precision;
    painter_->LoadContent(std::move(*text));
    return true;
}

bool TPDFPageTree::SelectContentStream(int i) {
    if (streams_.empty()) return false;
    FlushContent();
    // Clamped: asking for 5 of 3 streams selects 3, and 0 selects 1.
    current_ = std::clamp(i, 1, ContentStreamCount());
    // A stream that cannot be loaded leaves editable_ false, so StoreContent never overwrites it
    // with the painter's content.
    editable_ = LoadStreamIntoPainter(streams_[static_cast<std::size_t>(current_ - 1)]);
    return editable_;
}

int TPDFPageTree::NewContentStream() {
    if (!page_) return 0;
    FlushContent();
    // SelectPage makes "Contents" an array, so this only fails without a selection made through
    // it.
    TPDFArray* contents = AsArray(page_->GetValue("Contents"));
    if (!contents) return 0;
    TPDFStream* stream = NewMarkedStream({});
    TPDFIndRef* ref = document_.ReferenceTo(stream);
    if (!ref) return 0;
    contents->Append(ref);
    streams_.push_back(stream);
    current_ = ContentStreamCount();
    // The painter starts empty to match the new empty stream.
    painter_->Reset();
    painter_->precision = document_.structure().precision;
    editable_ = true;
    return current_;
}

bool TPDFPageTree::DeleteCurrentContentStream() {
    // The last stream on a page is never deleted.
    if (!page_ || streams_.size() < 2 || current_ < 1) return false;
    FlushContent();
    TPDFStream* stream = streams_[static_cast<std::size_t>(current_ - 1)];
    if (TPDFArray* contents = AsArray(page_->GetValue("Contents"))) {
        if (std::optional<std::size_t> at = contents->IndexOf(stream)) contents->Remove(*at);
    }
    // The stream is emptied and given a new dictionary.
    stream->SetDictionary(document_.structure().NewDictionary());
    stream->SetRawData({});
    streams_.erase(streams_.begin() + (current_ - 1));
    // Examples with 3 streams: deleting 3 selects 2, deleting 2 selects 1, deleting 1 selects the
    // old second stream, now 1.
    if (current_ >= ContentStreamCount()) current_ = std::max(1, current_ - 1);
    painter_->Reset();
    SelectContentStream(current_);
    return true;
}

bool TPDFPageTree::MoveContentStream(int from, int to) {
    if (!page_) return false;
    TPDFArray* contents = AsArray(page_->GetValue("Contents"));
    const int count = contents ? static_cast<int>(contents->Count()) : 0;
    if (from < 1 || from > count || to < 1 || to > count) return false;
    FlushContent();
    TPDFObject* item = contents->Item(static_cast<std::size_t>(from - 1));
    contents->Remove(static_cast<std::size_t>(from - 1));
    contents->Insert(static_cast<std::size_t>(to - 1), item);
    // SelectPage rebuilds streams_ in the new order, and may append a fresh stream if the new last
    // one cannot be reused.
    return SelectPage(selected_);
}

void TPDFPageTree::CombineContents() {
    if (!page_ || streams_.empty()) return;
    FlushContent();
    std::string combined;
    for (TPDFStream* stream : streams_) {
        std::optional<std::string> text = stream->DecodedData();
        // Each stream's text is joined with a leading space, so operators at stream edges stay
        // apart.
        if (!text) return;  // content we cannot read is left as it was, not lost
        combined += ' ';
        combined += *text;
    }
    TPDFStream* target = streams_.back();
    for (TPDFStream* stream : streams_) {
        // Only marked streams are emptied; others may be used elsewhere and are left intact but
        // dropped from "Contents".
        if (stream != target && IsMarked(stream)) stream->SetData({}, false);
    }
    if (!IsMarked(target)) target = NewMarkedStream({});  // another producer's stream may be shared
    // Wrapped in q and Q so the combined content's graphics state changes do not leak past it.
    target->SetData("q\n" + combined + "\nQ\n", false);
    TPDFIndRef* ref = document_.ReferenceTo(target);
    if (!ref) return;
    TPDFArray* contents = document_.structure().NewArray();
    contents->Append(ref);
    page_->SetValue("Contents", contents);
    streams_.assign(1, target);
    current_ = 1;
    // Set so SelectPage keeps appending to this stream even once it is larger than kReuseLimit.
    combined_ = true;
    editable_ = LoadStreamIntoPainter(target);
}

void TPDFPageTree::WrapPageContent() {
    if (!page_) return;
    TPDFArray* contents = AsArray(page_->GetValue("Contents"));
    if (!contents) return;
    FlushContent();
    // Opening and closing streams surround all existing content, so it runs in its own saved
    // graphics state.
    TPDFStream* open = NewMarkedStream("q ");
    TPDFIndRef* openRef = document_.ReferenceTo(open);
    TPDFStream* close = NewMarkedStream(" Q");
    TPDFIndRef* closeRef = document_.ReferenceTo(close);
    if (!openRef || !closeRef) return;
    contents->Insert(0, openRef);
    contents->Append(closeRef);
    streams_.insert(streams_.begin(), open);
    streams_.push_back(close);
    // Selects the last stream, the closing one.
    SelectContentStream(ContentStreamCount());
}

void TPDFPageTree::CompressContents() {
    FlushContent();
    for (TPDFStream* stream : streams_) {
        // Flate-only streams are skipped; others are decoded and stored Flate-compressed, and a
        // failed decode leaves the stream as it was.
        if (IsFlateOnly(stream)) continue;
        if (std::optional<std::string> text = stream->DecodedData())
            stream->SetData(std::move(*text), true);
    }
}

void TPDFPageTree::DecompressContents() {
    FlushContent();
    for (TPDFStream* stream : streams_) {
        if (std::optional<std::string> text = stream->DecodedData())
            stream->SetData(std::move(*text), false);
    }
}

std::string TPDFPageTree::CurrentContent() {
    // Flushed first so the returned text includes unsaved painter edits; an undecodable stream
    // gives empty text.
    FlushContent();
    if (current_ < 1 || current_ > ContentStreamCount()) return {};
    return streams_[static_cast<std::size_t>(current_ - 1)]->DecodedData().value_or(std::string());
}

void TPDFPageTree::SetCurrentContent(std::string text) {
    if (current_ < 1 || current_ > ContentStreamCount()) return;
    TPDFStream* stream = streams_[static_cast<std::size_t>(current_ - 1)];
    // Replaces the stream's data without flushing first, then reloads the painter from the new
    // text.
    stream->SetData(std::move(text), false);
    editable_ = LoadStreamIntoPainter(stream);
}

void TPDFPageTree::StoreContent() {
    if (!editable_ || current_ < 1 || current_ > ContentStreamCount()) return;
    // Stored uncompressed; MarkStored is called after the write.
    streams_[static_cast<std::size_t>(current_ - 1)]->SetData(painter_->Content(), false);
    painter_->MarkStored();
}

void TPDFPageTree::FlushContent() {
    // Writes only when the painter reports changes.
    if (painter_->dirty()) StoreContent();
}

}  // namespace pdf
