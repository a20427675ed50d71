// Merging a source document into a target: the objects the merged parts reach are copied into
// the target's structure under new numbers, the page trees joined, and form fields, optional
// content and name trees carried along. Every change to the target's own objects is logged so
// that a failure leaves it as it was.
#include "pdf/merge.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <unordered_map>
#include <vector>

#include "pdf/document.h"
#include "pdf/md5.h"
#include "pdf/page_tree.h"
#include "pdf/random_bytes.h"
#include "pdf/security.h"

namespace pdf {
namespace {

// The catalogue "Names" entries that are carried over. Discover and MergeNameTrees walk the same
// list, so every tree that gets copied has already had its objects numbered; a reference to
// anything Discover did not reach would be copied as null.
constexpr const char* kNameTrees[] = {"Dests", "Pages",      "Templates", "URLS",
                                      "IDS",   "JavaScript", "AP"};
// Recognising this mark at the end of a partial name lets a repeated merge replace the earlier
// suffix instead of stacking a second one.
constexpr std::string_view kFieldMark = "_VLXR_";
constexpr std::size_t kFieldSuffixLength = 38;  // the mark and 32 hexadecimal digits

// Thrown from any merge step and caught in MergeDocuments, where `why` becomes the reported error
// and the undo runs.
struct MergeFailure {
    std::string why;
};

// Changes to objects the target had before the merge, undone in reverse on failure. Each entry
// is logged before its change, so a change never happens without its undo.
class UndoLog {
  public:
    // The old value is read and the step queued before the dictionary changes. If queuing throws,
    // nothing has changed. The undo puts the old object back, or removes the key when there was
    // none.
    void SetValue(TPDFDictionary* dictionary, std::string_view key, TPDFObject* value) {
        TPDFObject* old = dictionary->GetValue(key, false);
        steps_.push_back([dictionary, name = std::string(key), old] {
            if (old) {
                dictionary->SetValue(name, old);
            } else {
                dictionary->RemoveKey(name);
            }
        });
        dictionary->SetValue(key, value);
    }
    // Records the length before appending. The undo cuts the array back to that length, so it also
    // removes anything appended later, which the reverse order has already undone.
    void Append(TPDFArray* array, TPDFObject* item) {
        const std::size_t count = array->Count();
        steps_.push_back([array, count] {
            while (array->Count() > count) array->Remove(array->Count() - 1);
        });
        array->Append(item);
    }
    // Reverse order matters when a key is set twice: the earliest step runs last and restores the
    // value from before the merge. Clearing the list makes a second call do nothing.
    void Undo() {
        for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) (*step)();
        steps_.clear();
    }

  private:
    std::vector<std::function<void()>> steps_;
};

// Finds what source values reach and copies it into the target under new numbers.
class ObjectCopier {
  public:
    // New numbers start right after the target's highest. `room_` counts the numbers left up to
    // the limit, never below zero. For example, a limit of 1000 and a highest number of 990 give
    // first 991 and room 10.
    ObjectCopier(TPDFDocument& target, TPDFDocument& source)
        : target_(target), source_(source), first_(target.HighestNumber() + 1) {
        const std::int64_t room =
            static_cast<std::int64_t>(target.limits().maxObjectNumber) - target.HighestNumber();
        room_ = std::max<std::int64_t>(0, room);
    }

    // Gives every indirect object `value` reaches its new number, in the order found.
    void Discover(TPDFObject* value) {
        // Depth-first walk with an explicit stack. Each indirect object is expanded only once,
        // because Enter returns nullptr for a number already seen, so reference cycles end. Direct
        // objects are not deduplicated, which is why steps are bounded: 100 source objects allow
        // 4*100+1024 = 1424 steps.
        std::vector<TPDFObject*> pending{value};
        while (!pending.empty()) {
            TPDFObject* object = pending.back();
            pending.pop_back();
            if (!object) continue;
            // Shared direct objects are walked once per holder; this bounds a hostile web of them.
            if (++steps_ > 4 * source_.structure().ObjectCount() + 1024)
                throw MergeFailure{"the document to merge is too tangled"};
            // A reference and a loaded indirect object both go through Enter, so one number is
            // counted once whichever form reaches it. After this, `object` is the resolved
            // content, and the walk descends into that rather than into the reference.
            if (TPDFIndRef* ref = AsIndRef(object)) {
                object = Enter(ref->objectNumber, ref->objectGeneration);
            } else if (object->indirect) {
                object = Enter(object->number, object->generation);
            }
            if (!object) continue;
            if (TPDFArray* array = AsArray(object)) {
                for (TPDFObject* item : array->items()) pending.push_back(item);
            } else if (TPDFDictionary* dictionary = DictionaryOf(object)) {
                for (const auto& entry : dictionary->entries()) pending.push_back(entry.second);
            }
        }
    }

    // Copies every object found, then makes the copies indirect under their new numbers.
    void Commit() {
        // All copies are made before any is added. Copies only consult the number map, so a
        // reference to an object added later is already correct.
        std::vector<TPDFObject*> copies;
        copies.reserve(order_.size());
        // `whole` is true so each found object is copied by content rather than turned into a
        // reference to itself.
        for (TPDFObject* object : order_) copies.push_back(Copy(object, 0, true));
        for (std::size_t i = 0; i < copies.size(); ++i) {
            // References inside the copies assume that AddIndirect hands out first_, first_+1, …
            // in this order. Any other number would make them point at the wrong objects, so the
            // merge fails instead.
            TPDFIndObj* entry = target_.AddIndirect(copies[i]);
            if (!entry || entry->number != first_ + static_cast<std::int32_t>(i))
                throw MergeFailure{"the merged objects cannot be numbered"};
        }
    }

    // A copy of a source value in the target's structure; references follow the new numbers
    // and a reference to anything not found becomes null.
    TPDFObject* Copy(TPDFObject* value, int depth, bool whole) {
        // `depth` counts nesting below the top value and is bounded by the target's nesting limit.
        // With `whole` false, a nested indirect object is never copied in place: it becomes a
        // reference to its new number.
        TPDFStructure& s = target_.structure();
        if (!value) return s.NewNull();
        if (depth > target_.limits().maxNesting) throw MergeFailure{"objects nested too deeply"};
        if (!whole && value->indirect) return MappedReference(value->number, value->generation);
        switch (value->kind()) {
            case Kind::Boolean:
                return s.NewBoolean(static_cast<TPDFBoolean*>(value)->value);
            case Kind::Numeric:
                return s.NewNumber(static_cast<TPDFNumeric*>(value)->value);
            case Kind::String: {
                auto* string = static_cast<TPDFString*>(value);
                return s.NewString(string->value, string->hex);
            }
            case Kind::Name:
                return s.NewName(static_cast<TPDFName*>(value)->value);
            case Kind::Null:
                return s.NewNull();
            // A reference whose object Discover never reached, or whose generation differs from
            // the one seen, becomes null.
            case Kind::IndRef: {
                auto* ref = static_cast<TPDFIndRef*>(value);
                return MappedReference(ref->objectNumber, ref->objectGeneration);
            }
            case Kind::Array: {
                auto* array = static_cast<TPDFArray*>(value);
                TPDFArray* copy = s.NewArray();
                copy->Reserve(array->Count());
                for (TPDFObject* item : array->items()) copy->Append(Copy(item, depth + 1, false));
                return copy;
            }
            case Kind::Dictionary: {
                auto* dictionary = static_cast<TPDFDictionary*>(value);
                TPDFDictionary* copy = s.NewDictionary();
                for (const auto& [key, item] : dictionary->entries())
                    copy->SetValue(key->value, Copy(item, depth + 1, false));
                return copy;
            }
            // The stream dictionary is copied with `whole` true because it belongs to the stream.
            // The merge fails when that copy is not a dictionary or the data cannot be loaded.
            case Kind::Stream: {
                auto* stream = static_cast<TPDFStream*>(value);
                TPDFDictionary* dictionary =
                    AsDictionary(Copy(&stream->dictionary(), depth + 1, true));
                std::optional<std::string> data = stream->LoadData();
                if (!dictionary || !data) throw MergeFailure{"a stream cannot be read"};
                TPDFStream* copy = s.NewStream();
                copy->SetDictionary(dictionary);
                copy->SetRawData(std::move(*data));
                return copy;
            }
        }
        // Reached only for a kind the switch does not list.
        return s.NewNull();
    }

  private:
    // An entry with number 0 remembers a source number that resolved to nothing. Later lookups
    // then give null without resolving it again.
    struct Mapped {
        std::int32_t number;  // 0: not found
        std::int32_t generation;
    };

    // The object behind a source number on first sight, numbered; nullptr when seen or missing.
    TPDFObject* Enter(std::int32_t number, std::int32_t generation) {
        // The map is keyed by number alone. The generation stored here is the one MappedReference
        // later requires.
        if (numbers_.count(number)) return nullptr;
        TPDFObject* object = source_.Resolve(number, generation);
        if (!object) {
            numbers_[number] = {0, generation};
            return nullptr;
        }
        // `order_.size()` is how many objects are numbered so far. With room 10, the eleventh
        // object found throws.
        if (static_cast<std::int64_t>(order_.size()) >= room_)
            throw MergeFailure{"the merged document would have too many objects"};
        // The new number is first_ plus the object's position in `order_`, which is exactly what
        // Commit checks against AddIndirect.
        numbers_[number] = {first_ + static_cast<std::int32_t>(order_.size()), generation};
        order_.push_back(object);
        return object;
    }

    TPDFObject* MappedReference(std::int32_t number, std::int32_t generation) {
        TPDFStructure& s = target_.structure();
        auto found = numbers_.find(number);
        if (found == numbers_.end() || found->second.number == 0 ||
            found->second.generation != generation)
            return s.NewNull();
        // Every copy is numbered fresh in the target, so its generation is always 0.
        return s.NewReference(found->second.number, 0);
    }

    TPDFDocument& target_;
    TPDFDocument& source_;
    std::int32_t first_;
    std::int64_t room_ = 0;
    // Walk steps across every Discover call on this copier, checked against the bound there.
    std::size_t steps_ = 0;
    // Source number to new number (or 0 when missing), filled by Enter and read by
    // MappedReference.
    std::unordered_map<std::int32_t, Mapped> numbers_;
    // The source objects in the order found; an object's index here fixes its new number.
    std::vector<TPDFObject*> order_;
};

// The array under `key`, created (and logged) when missing or of another kind.
TPDFArray* ArrayOf(TPDFDocument& document, TPDFDictionary* dictionary, std::string_view key,
                   UndoLog& undo) {
    if (TPDFArray* array = dictionary->GetArray(key)) return array;
    TPDFArray* array = document.structure().NewArray();
    undo.SetValue(dictionary, key, array);
    return array;
}

// Like ArrayOf, for a dictionary. The undo removes the created one, or puts back a value of
// another kind it replaced.
TPDFDictionary* DictionaryIn(TPDFDocument& document, TPDFDictionary* dictionary,
                             std::string_view key, UndoLog& undo) {
    if (TPDFDictionary* found = dictionary->GetDictionary(key)) return found;
    TPDFDictionary* created = document.structure().NewDictionary();
    undo.SetValue(dictionary, key, created);
    return created;
}

// Appends the copies of the items of `from` (an array, possibly referenced).
void AppendCopies(ObjectCopier& copier, TPDFArray* to, TPDFObject* from, UndoLog& undo,
                  const std::function<void(TPDFObject*)>& added = {}) {
    // `from` may be a reference to the array. Anything that does not resolve to an array appends
    // nothing.
    TPDFArray* items = AsArray(Resolve(from));
    if (!items) return;
    for (TPDFObject* item : items->items()) {
        // Copied with `whole` false, so an indirect item becomes a reference to its new number.
        TPDFObject* copy = copier.Copy(item, 0, false);
        undo.Append(to, copy);
        if (added) added(copy);
    }
}

// "_VLXR_" and 32 hexadecimal digits after the partial name, an earlier such suffix replaced.
void MakeFieldNameUnique(TPDFDictionary* field, std::size_t position) {
    // A name starting with the bytes FE FF is UTF-16BE, two bytes per character. Only the low byte
    // of each character (the second of the pair) goes into `plain`. For example, "Total" plus an
    // earlier 38-character suffix is 43 bytes: the last 38 start with the mark and are cut,
    // leaving "Total".
    TPDFString* name = AsString(field->GetValue("T"));
    if (!name) return;
    const bool wide =
        name->value.size() >= 2 && name->value[0] == '\xFE' && name->value[1] == '\xFF';
    const std::size_t unit = wide ? 2 : 1;
    std::string plain;  // the last suffix-sized run, one byte a character
    const std::size_t suffixBytes = kFieldSuffixLength * unit;
    // In a wide name the suffix takes 76 bytes, and the 2 extra bytes keep the byte-order mark out
    // of the run.
    if (name->value.size() >= suffixBytes + (wide ? 2 : 0)) {
        for (std::size_t i = name->value.size() - suffixBytes; i < name->value.size(); i += unit)
            plain += name->value[i + unit - 1];
        if (plain.compare(0, kFieldMark.size(), kFieldMark) == 0)
            name->value.resize(name->value.size() - suffixBytes);
    }
    // The seed mixes the clock's tick count, one random byte, the field's position and its
    // address. Its MD5 digest gives the 32 hexadecimal digits.
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const std::string seed = std::to_string(now) + RandomBytes(1) + std::to_string(position) +
                             std::to_string(reinterpret_cast<std::uintptr_t>(field));
    const std::string suffix = std::string(kFieldMark) + Md5::HexOf(seed);
    // In a wide name each suffix character is written as a zero high byte followed by the
    // character, matching UTF-16BE.
    for (char c : suffix) {
        if (wide) name->value += '\0';
        name->value += c;
    }
}

// When the target has no form, a new one is built with empty Fields. NeedAppearances is copied
// only when the source's value resolves to a boolean. The form is made indirect, and only the
// catalogue change is logged, because the new dictionary is not something the target had.
void MergeForms(TPDFDocument& target, TPDFDictionary* sourceForm, ObjectCopier& copier,
                UndoLog& undo) {
    TPDFStructure& s = target.structure();
    TPDFDictionary* catalog = target.Catalog();
    TPDFDictionary* form = catalog->GetDictionary("AcroForm");
    if (!form) {
        form = s.NewDictionary();
        if (TPDFObject* need = Resolve(sourceForm->GetValue("NeedAppearances"));
            need && need->kind() == Kind::Boolean)
            form->SetValue("NeedAppearances", s.NewBoolean(static_cast<TPDFBoolean*>(need)->value));
        form->SetValue("Fields", s.NewArray());
        TPDFIndRef* ref = target.ReferenceTo(form);
        if (!ref) throw MergeFailure{"the form cannot be added"};
        undo.SetValue(catalog, "AcroForm", ref);
    }
    // Counts every item of Fields, dictionaries or not, so each field gets its index in the source
    // array.
    std::size_t position = 0;
    AppendCopies(copier, ArrayOf(target, form, "Fields", undo), sourceForm->GetValue("Fields"),
                 undo, [&](TPDFObject* copy) {
                     // Every copy is new: renaming it touches nothing the target had.
                     if (TPDFDictionary* field = AsDictionary(Resolve(copy)))
                         MakeFieldNameUnique(field, position);
                     ++position;
                 });
    // CO is copied only when the source form has it as an array.
    if (sourceForm->GetArray("CO"))
        AppendCopies(copier, ArrayOf(target, form, "CO", undo), sourceForm->GetValue("CO"), undo);
    TPDFDictionary* sourceDr = sourceForm->GetDictionary("DR");
    TPDFDictionary* sourceFonts = sourceDr ? sourceDr->GetDictionary("Font") : nullptr;
    // Only font names the target's form lacks are added. For a name both forms use, such as
    // "Helv", the target keeps its own font and the source's is not added.
    if (sourceFonts && !sourceFonts->entries().empty()) {
        TPDFDictionary* fonts =
            DictionaryIn(target, DictionaryIn(target, form, "DR", undo), "Font", undo);
        for (const auto& [key, value] : sourceFonts->entries()) {
            if (!fonts->Has(key->value))
                undo.SetValue(fonts, key->value, copier.Copy(value, 0, false));
        }
    }
}

// OCGs are always appended. Order is appended only when the source's default configuration "D" has
// an Order array, and only then is a "D" created in the target.
void MergeOptionalContent(TPDFDocument& target, TPDFDictionary* sourceOc, ObjectCopier& copier,
                          UndoLog& undo) {
    TPDFDictionary* oc = DictionaryIn(target, target.Catalog(), "OCProperties", undo);
    AppendCopies(copier, ArrayOf(target, oc, "OCGs", undo), sourceOc->GetValue("OCGs"), undo);
    TPDFDictionary* sourceD = sourceOc->GetDictionary("D");
    if (sourceD && sourceD->GetArray("Order")) {
        TPDFDictionary* d = DictionaryIn(target, oc, "D", undo);
        AppendCopies(copier, ArrayOf(target, d, "Order", undo), sourceD->GetValue("Order"), undo);
    }
}

// For each listed tree in the source: if the target has that tree, the source's Kids and Names
// arrays are appended to it; otherwise the whole tree is copied in. The target's Names dictionary
// is created only once a source tree exists.
void MergeNameTrees(TPDFDocument& target, TPDFDictionary* sourceNames, ObjectCopier& copier,
                    UndoLog& undo) {
    for (const char* tree : kNameTrees) {
        TPDFDictionary* sourceTree = sourceNames->GetDictionary(tree);
        if (!sourceTree) continue;
        TPDFDictionary* names = DictionaryIn(target, target.Catalog(), "Names", undo);
        if (TPDFDictionary* targetTree = names->GetDictionary(tree)) {
            for (const char* key : {"Kids", "Names"}) {
                if (!sourceTree->GetArray(key)) continue;
                AppendCopies(copier, ArrayOf(target, targetTree, key, undo),
                             sourceTree->GetValue(key), undo);
            }
            continue;
        }
        // Reading without resolving keeps an indirect tree as a reference, which Copy maps to its
        // new number. A direct tree is made indirect next.
        TPDFObject* copy = copier.Copy(sourceNames->GetValue(tree, false), 0, false);
        if (!AsIndRef(copy)) copy = target.ReferenceTo(copy);
        if (!copy) throw MergeFailure{"a name tree cannot be added"};
        undo.SetValue(names, tree, copy);
    }
}

// The merged pages hang below the target's root now, and a page inherits from every ancestor:
// what they did not inherit in their own document (the target root's rotation, resources or
// crop box) is written onto them as their own document had it.
void KeepOwnInheritance(TPDFDocument& target, TPDFDictionary* targetRoot, TPDFDictionary* joined,
                        int first, int count) {
    // Nothing to do unless the target's root carries at least one of the three keys a merged page
    // could newly inherit.
    const auto offers = [&](const char* key) { return targetRoot->Has(key); };
    if (!offers("Rotate") && !offers("Resources") && !offers("CropBox")) return;
    TPDFStructure& s = target.structure();
    TPDFPageTree& pages = target.pageTree();
    const int maxDepth = target.limits().maxTreeDepth;
    // Pages are numbered from 1 and `first` is the first merged page. A target of 3 pages merged
    // with 2 gives pages 4 and 5.
    for (int n = first; n < first + count; ++n) {
        TPDFDictionary* page = pages.FindPage(n);
        if (!page) continue;
        // Own values: on the page or on a node up to the joined root.
        std::unordered_map<std::string, TPDFObject*> own;
        std::vector<const TPDFDictionary*> seen;
        TPDFDictionary* node = page;
        // Walks up through Parent until the joined root. It stops early at a node already seen or
        // past the tree depth limit. The nearest value wins, because a key is recorded only once.
        for (int depth = 0; node && depth <= maxDepth; ++depth) {
            if (std::find(seen.begin(), seen.end(), node) != seen.end()) break;
            seen.push_back(node);
            for (const char* key : {"Rotate", "Resources", "CropBox", "MediaBox"}) {
                if (TPDFObject* value = node->GetValue(key, false); value && !own.count(key))
                    own[key] = value;
            }
            // Nodes above the joined root belong to the target, so their values are not the page's
            // own.
            if (node == joined) break;
            node = node->GetDictionary("Parent");
        }
        // An explicit 0 or an empty dictionary stops the page from inheriting the target root's
        // rotation or resources.
        if (!own.count("Rotate") && offers("Rotate")) page->SetValue("Rotate", s.NewNumber(0));
        if (!own.count("Resources") && offers("Resources"))
            page->SetValue("Resources", s.NewDictionary());
        if (!own.count("CropBox") && offers("CropBox")) {
            // Without a crop box of its own the page shows its media box.
            if (const TPDFArray* media =
                    AsArray(Resolve(own.count("MediaBox") ? own["MediaBox"] : nullptr))) {
                TPDFArray* crop = s.NewArray();
                for (std::size_t i = 0; i < media->Count(); ++i) {
                    const TPDFNumeric* number = AsNumeric(media->ResolvedItem(i));
                    crop->Append(s.NewNumber(number ? number->value : 0));
                }
                page->SetValue("CropBox", crop);
            }
        }
    }
}

}  // namespace

// Removes every table entry numbered above `number` from both the table and the number index.
// Loaded objects are released only after the erase, so the table no longer refers to them. The
// trailer's Size follows the new highest number: dropping down to 990 gives Size 991.
void TPDFDocument::DropEntriesAbove(std::int32_t number) {
    std::vector<TPDFObject*> dropped;
    std::erase_if(table_, [&](const std::unique_ptr<TPDFIndObj>& entry) {
        if (entry->number <= number) return false;
        byNumber_.erase(entry->number);
        if (entry->inMemory && entry->object) dropped.push_back(entry->object);
        return true;
    });
    highest_ = std::min(highest_, number);
    for (TPDFObject* object : dropped) {
        object->indirect = false;
        structure_.Release(object, true);
    }
    if (TPDFNumeric* size = AsNumeric(trailer_->GetValue("Size", false)))
        size->value = highest_ + 1.0;
}

bool MergeDocuments(TPDFDocument& target, TPDFDocument& source, std::string& error) {
    if (&target == &source) {
        error = "a document cannot be merged into itself";
        return false;
    }
    // The copied objects would carry the source's encrypted strings and streams unchanged, so the
    // merge is refused while any security state is set.
    if (source.security().state() != TPDFSecurity::State::None) {
        error = "the document to merge is encrypted and must be decrypted first";
        return false;
    }
    TPDFPageTree& targetPages = target.pageTree();
    TPDFDictionary* targetRoot = target.PageTreeRoot();
    if (!targetRoot || !targetRoot->indirect) {
        error = "the document has no page tree";
        return false;
    }
    source.pageTree().FlushContent();
    TPDFDictionary* sourceRoot = source.PageTreeRoot();
    const int sourceCount = source.pageTree().PageCount();
    if (!sourceRoot || sourceCount < 1) {
        error = "the document to merge has no pages";
        return false;
    }
    targetPages.FlushContent();
    const int targetCount = targetPages.PageCount();
    // Saved so the selection can be restored after SetRoot rebuilds the page list, on success or
    // failure.
    const int selected = targetPages.selectedPageNumber();
    // Everything numbered above this after a failure was added by the merge and is dropped.
    const std::int32_t highest = target.HighestNumber();
    UndoLog undo;
    try {
        TPDFDictionary* sourceCatalog = source.trailer().GetDictionary("Root");
        TPDFDictionary* sourceForm = sourceCatalog->GetDictionary("AcroForm");
        TPDFDictionary* sourceOc = sourceCatalog->GetDictionary("OCProperties");
        TPDFDictionary* sourceNames = sourceCatalog->GetDictionary("Names");

        ObjectCopier copier(target, source);
        // All parts to be merged are discovered before Commit, so every reference the later copies
        // make is already mapped. The page tree goes first and gets the lowest new numbers.
        copier.Discover(sourceRoot);
        if (sourceForm) {
            copier.Discover(sourceForm->GetValue("Fields", false));
            copier.Discover(sourceForm->GetValue("CO", false));
            if (TPDFDictionary* dr = sourceForm->GetDictionary("DR"))
                copier.Discover(dr->GetValue("Font", false));
        }
        if (sourceOc) {
            copier.Discover(sourceOc->GetValue("OCGs", false));
            if (TPDFDictionary* d = sourceOc->GetDictionary("D"))
                copier.Discover(d->GetValue("Order", false));
        }
        if (sourceNames) {
            for (const char* tree : kNameTrees) copier.Discover(sourceNames->GetValue(tree, false));
        }
        copier.Commit();

        // The source's page tree root joins the target's as its last kid.
        TPDFObject* rootCopy = copier.Copy(sourceRoot, 0, false);
        if (!AsIndRef(rootCopy)) rootCopy = target.ReferenceTo(rootCopy);
        TPDFDictionary* joined = AsDictionary(Resolve(rootCopy));
        if (!joined) throw MergeFailure{"the merged page tree cannot be joined"};
        // Not logged: `joined` is a new copy and is dropped with the others on failure.
        joined->SetValue(
            "Parent", target.structure().NewReference(targetRoot->number, targetRoot->generation));
        // Kids and Count belong to the target's own root, so both changes are logged. Counts of 3
        // and 2 give Count 5.
        undo.Append(ArrayOf(target, targetRoot, "Kids", undo), rootCopy);
        undo.SetValue(targetRoot, "Count",
                      target.structure().NewNumber(static_cast<double>(targetCount) + sourceCount));

        if (sourceForm) MergeForms(target, sourceForm, copier, undo);
        if (sourceOc) MergeOptionalContent(target, sourceOc, copier, undo);
        if (sourceNames) MergeNameTrees(target, sourceNames, copier, undo);

        // Rebuilding the page list from the root checks that every merged page is reachable. A
        // shortfall fails the merge.
        targetPages.SetRoot(targetRoot);
        if (targetPages.PageCount() != targetCount + sourceCount)
            throw MergeFailure{"the merged pages do not all reach the page list"};
        KeepOwnInheritance(target, targetRoot, joined, targetCount + 1, sourceCount);
        targetPages.SelectPage(selected);
        return true;
    } catch (const MergeFailure& failure) {
        error = failure.why;
    } catch (const std::bad_alloc&) {
        error = "not enough memory to merge the document";
    } catch (...) {
        error = "the document cannot be merged";
    }
    // The target's own objects are restored first, so they no longer refer to the copies. Then the
    // copies are dropped.
    undo.Undo();
    target.DropEntriesAbove(highest);
    // Rebuilt again so the page list matches the restored tree before the old selection is
    // reinstated.
    targetPages.SetRoot(targetRoot);
    targetPages.SelectPage(selected);
    return false;
}

}  // namespace pdf
