// The facade's document JavaScript: the open action's script, document-level scripts in the
// catalogue's name tree, and the document actions (before printing and the like).
#include <algorithm>
#include <map>
#include <unordered_set>

#include "pdf/facade_guard.h"
#include "pdf/text_encoding.h"
#include "pdf/vellix.h"

namespace pdf {
namespace {

// Actions followed along "Next" chains and name tree nodes visited, at most.
constexpr std::size_t kMaxWalk = 4096;

// A null action counts as no script, so callers can pass the result of AsDictionary or a failed
// lookup straight in.
bool IsJavaScript(const TPDFDictionary* action) {
    return action && action->IsName("S", "JavaScript");
}

// Builds a fresh action dictionary on every call. The script goes through EncodeTextString, the
// same encoding ScriptOf reverses with DecodeTextString.
TPDFDictionary* NewScriptAction(TPDFStructure& s, const std::string& script) {
    TPDFDictionary* action = s.NewDictionary();
    action->SetValue("Type", s.CommonName("Action"));
    action->SetValue("S", s.NewName("JavaScript"));
    action->SetValue("JS", s.NewString(EncodeTextString(script)));
    return action;
}

// A script action's text, a string or a stream.
std::string ScriptOf(const TPDFDictionary& action) {
    // Any other kind of value for JS, or a missing one, yields an empty script. A stream whose
    // data cannot be decoded also yields an empty script, because its data is treated as empty.
    TPDFObject* js = action.GetValue("JS");
    if (const TPDFString* text = AsString(js)) return DecodeTextString(text->value);
    if (const TPDFStream* stream = AsStream(js))
        return DecodeTextString(stream->DecodedData().value_or(""));
    return {};
}

// The first script action of `action` and its "Next" chain (a dictionary or an array of them).
TPDFDictionary* FindScript(TPDFDictionary* action) {
    // The walk is breadth first: the queue grows while the index moves forward. For example, with
    // A whose Next is [B, C] and B whose Next is D, the order is A, B, C, D, and the first
    // JavaScript action met wins.
    std::vector<TPDFDictionary*> queue{action};
    std::unordered_set<TPDFDictionary*> seen;
    // The walk stops once 4096 distinct actions have been seen, so a huge or looping chain cannot
    // run unbounded.
    for (std::size_t i = 0; i < queue.size() && seen.size() < kMaxWalk; ++i) {
        TPDFDictionary* current = queue[i];
        // Array items that are not dictionaries come in as null and are skipped here. The seen set
        // drops repeats, so a "Next" that points back does not loop.
        if (!current || !seen.insert(current).second) continue;
        if (IsJavaScript(current)) return current;
        TPDFObject* next = current->GetValue("Next");
        if (TPDFDictionary* single = AsDictionary(next)) queue.push_back(single);
        if (TPDFArray* many = AsArray(next)) {
            for (std::size_t k = 0; k < many->Count(); ++k)
                queue.push_back(AsDictionary(many->ResolvedItem(k)));
        }
    }
    return nullptr;
}

// The last action of the chain that starts at `action`, following single "Next" entries; an
// array of next actions ends the walk there.
TPDFDictionary* ChainEnd(TPDFDictionary* action) {
    // The walk also stops on the first action reached a second time, so a looping chain ends there
    // and that action is returned.
    std::unordered_set<TPDFDictionary*> seen;
    while (seen.insert(action).second && seen.size() < kMaxWalk) {
        TPDFDictionary* next = AsDictionary(action->GetValue("Next"));
        if (!next) break;
        action = next;
    }
    return action;
}

// Every name and value of a name tree, leaves and kids alike.
void CollectNames(TPDFDictionary* node, std::map<std::string, TPDFObject*>& out,
                  std::unordered_set<TPDFDictionary*>& seen) {
    // One seen set is shared by the whole recursion. A node reached twice, or any node past the
    // 4096 limit, adds nothing.
    if (!node || !seen.insert(node).second || seen.size() > kMaxWalk) return;
    if (TPDFArray* names = node->GetArray("Names")) {
        // Entries are read as key and value pairs. A trailing key without a value is ignored, and
        // a key that is not a string drops its pair.
        for (std::size_t i = 0; i + 1 < names->Count(); i += 2) {
            const TPDFString* key = AsString(names->ResolvedItem(i));
            // emplace keeps the first value met for a duplicate key. Values are stored unresolved,
            // so indirect references stay references when the tree is written back.
            if (key) out.emplace(key->value, names->Item(i + 1));
        }
    }
    // Kids are descended without looking at any Limits entries, so every leaf is collected
    // whatever ranges it claims.
    if (TPDFArray* kids = node->GetArray("Kids")) {
        for (std::size_t i = 0; i < kids->Count(); ++i)
            CollectNames(AsDictionary(kids->ResolvedItem(i)), out, seen);
    }
}

// These are the catalogue's additional-action keys for before and after saving and printing, and
// for before closing. Any other trigger is rejected before the document is touched.
bool IsTrigger(const std::string& trigger) {
    return trigger == "WC" || trigger == "WS" || trigger == "DS" || trigger == "WP" ||
           trigger == "DP";
}

}  // namespace

// There are four cases. With no usable OpenAction, the script becomes it. A destination array is
// first wrapped in a GoTo action. A script already in the chain gets its text replaced. Otherwise
// the script is appended at the end of the chain.
int TVellix::SetOpenActionJavaScript(const std::string& script) {
    return Safely(0, [&] {
        TPDFStructure& s = selected_->structure();
        TPDFDictionary* catalog = selected_->Catalog();
        TPDFObject* current = catalog->GetValue("OpenAction");
        TPDFDictionary* action = AsDictionary(current);
        if (TPDFArray* destination = AsArray(current)) {
            // A bare destination becomes the go-to action the script follows.
            action = s.NewDictionary();
            action->SetValue("Type", s.CommonName("Action"));
            action->SetValue("S", s.NewName("GoTo"));
            // The existing destination array object is moved into D unchanged.
            action->SetValue("D", destination);
            catalog->SetValue("OpenAction", action);
        }
        // This covers OpenAction being absent, and any value that is neither a dictionary nor an
        // array.
        if (!action) {
            catalog->SetValue("OpenAction", NewScriptAction(s, script));
            return 1;
        }
        // Only the first script found is rewritten. Its other entries, including its own Next, are
        // kept.
        if (TPDFDictionary* existing = FindScript(action)) {
            existing->SetValue("JS", s.NewString(EncodeTextString(script)));
            return 1;
        }
        ChainEnd(action)->SetValue("Next", NewScriptAction(s, script));
        return 1;
    });
}

// Returns only the first script in the open action's chain. A destination array, or no OpenAction
// at all, gives an empty string.
std::string TVellix::GetOpenActionJavaScript() {
    return Safely(std::string(), [&] {
        TPDFDictionary* action = AsDictionary(selected_->Catalog()->GetValue("OpenAction"));
        TPDFDictionary* script = action ? FindScript(action) : nullptr;
        return script ? ScriptOf(*script) : std::string();
    });
}

// An empty name fails before the document is touched. Otherwise the whole tree is read flat,
// edited, and written back as a new single leaf. An empty script deletes the entry.
int TVellix::SetDocumentJavaScript(const std::string& name, const std::string& script) {
    if (name.empty()) return 0;
    return Safely(0, [&] {
        TPDFStructure& s = selected_->structure();
        TPDFDictionary* catalog = selected_->Catalog();
        TPDFDictionary* names = catalog->GetDictionary("Names");
        if (!names) {
            names = s.NewDictionary();
            catalog->SetValue("Names", names);
        }
        std::map<std::string, TPDFObject*> entries;
        std::unordered_set<TPDFDictionary*> seen;
        CollectNames(names->GetDictionary("JavaScript"), entries, seen);
        // Keys are encoded the same way here and in GetDocumentJavaScript, so lookups match stored
        // names.
        const std::string key = EncodeTextString(name);
        if (script.empty())
            entries.erase(key);
        else
            entries[key] = NewScriptAction(s, script);
        // One leaf holds them all, keys in byte order as the tree requires.
        TPDFDictionary* tree = s.NewDictionary();
        TPDFArray* array = s.NewArray();
        // std::map iterates in byte order of the keys, which gives the sorted order the Names
        // array needs.
        for (const auto& [k, value] : entries) {
            array->Append(s.NewString(k));
            array->Append(value);
        }
        tree->SetValue("Names", array);
        // The old tree, with its kids, is no longer referenced from the Names dictionary.
        names->SetValue("JavaScript", tree);
        return 1;
    });
}

// Returns an empty string for no Names dictionary, a missing name, or a value that is not a
// JavaScript action.
std::string TVellix::GetDocumentJavaScript(const std::string& name) {
    return Safely(std::string(), [&] {
        TPDFDictionary* names = selected_->Catalog()->GetDictionary("Names");
        if (!names) return std::string();
        std::map<std::string, TPDFObject*> entries;
        std::unordered_set<TPDFDictionary*> seen;
        CollectNames(names->GetDictionary("JavaScript"), entries, seen);
        const auto found = entries.find(EncodeTextString(name));
        if (found == entries.end()) return std::string();
        // Values were collected unresolved, so the reference is resolved here before the type
        // check.
        const TPDFDictionary* action = AsDictionary(Resolve(found->second));
        return IsJavaScript(action) ? ScriptOf(*action) : std::string();
    });
}

// Setting a script replaces whatever action the trigger held, including any chain hanging from it.
// Clearing a script when there is no AA dictionary succeeds without creating one.
int TVellix::SetDocumentActionJavaScript(const std::string& trigger, const std::string& script) {
    if (!IsTrigger(trigger)) return 0;
    return Safely(0, [&] {
        TPDFStructure& s = selected_->structure();
        TPDFDictionary* catalog = selected_->Catalog();
        TPDFDictionary* actions = catalog->GetDictionary("AA");
        if (!actions) {
            if (script.empty()) return 1;
            actions = s.NewDictionary();
            catalog->SetValue("AA", actions);
        }
        if (script.empty())
            actions->RemoveKey(trigger);
        else
            actions->SetValue(trigger, NewScriptAction(s, script));
        return 1;
    });
}

// Only the action stored directly at the trigger is read; its Next chain is not searched.
std::string TVellix::GetDocumentActionJavaScript(const std::string& trigger) {
    if (!IsTrigger(trigger)) return {};
    return Safely(std::string(), [&] {
        TPDFDictionary* actions = selected_->Catalog()->GetDictionary("AA");
        TPDFDictionary* action = actions ? AsDictionary(actions->GetValue(trigger)) : nullptr;
        return IsJavaScript(action) ? ScriptOf(*action) : std::string();
    });
}

}  // namespace pdf
