/*
 * Gives each kind of PDF object (boolean, number, string, name, null, reference, array,
 * dictionary, stream) its PDF text form and its editing operations. Containers raise and lower a
 * holder count on each object they point to, through HolderCount, and hand dropped objects to the
 * owning structure's Release. Delete-style calls release the object, while Remove-style calls only
 * drop the hold, so the caller still owns it. An indirect object nested in a container is written
 * as "n g R". Write fails as a whole past the owner's nesting limit or when a stream's external
 * source cannot be read. The As casts return null for the wrong kind and for released objects,
 * which makes them the checked way to read values.
 */
#include "pdf/objects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pdf/data_source.h"
#include "pdf/filters.h"
#include "pdf/number_format.h"
#include "pdf/parser.h"
#include "pdf/structure.h"

namespace pdf {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes a name writes as #xx: white space, controls, high bytes, "#" and the delimiters.
bool IsNameByteEscaped(unsigned char c) {
    // Example: "A B" is written "/A#20B", and "#" itself becomes "#23".
    return c <= 32 || c >= 127 || c == '#' || Parser::IsDelimiter(c);
}

}  // namespace

// Holder counts are kept by the containers; these two are friends through TPDFObject.
struct HolderCount {
    // A null object is ignored, and the count never drops below zero.
    static void Add(TPDFObject* object) {
        if (object) ++object->holders_;
    }
    static void Drop(TPDFObject* object) {
        if (object && object->holders_ > 0) --object->holders_;
    }
};

namespace {
void Hold(TPDFObject* object) {
    HolderCount::Add(object);
}
void Unhold(TPDFObject* object) {
    HolderCount::Drop(object);
}
}  // namespace

// ---- common ----------------------------------------------------------------------------------

std::string TPDFObject::GetText() const {
    // A failed write gives an empty string rather than partial text.
    std::string out;
    if (!WriteText(out, 0)) return {};
    return out;
}

// Indirect objects are never written inline here: the body is written only at top level through
// WriteText. A released object fails the write.
bool TPDFObject::WriteValue(std::string& out, int depth) const {
    if (indirect) {
        out += std::to_string(number);
        out += ' ';
        out += std::to_string(generation);
        out += " R";
        return true;
    }
    if (released_) return false;
    return WriteText(out, depth);
}

bool TPDFObject::Holds(const TPDFObject*) const {
    return false;
}

void TPDFObject::ShiftRefs(std::int32_t) {}

// ---- scalars ---------------------------------------------------------------------------------

bool TPDFBoolean::WriteText(std::string& out, int) const {
    out += value ? "true" : "false";
    return true;
}

// NaN gives 0, and values round half away from zero, so 2.5 gives 3 and -2.5 gives -3. Beyond
// ±9.2e18 the value is clamped, because casting near 2^63 would overflow.
std::int64_t TPDFNumeric::AsInt64() const {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

// Clamped after rounding, so 3e9 gives 2147483647.
std::int32_t TPDFNumeric::AsInt32() const {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(AsInt64(), std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

bool TPDFNumeric::WriteText(std::string& out, int) const {
    AppendNumber(out, value, owner().precision);
    return true;
}

// Only these seven bytes are escaped. Every other byte, NUL and high bytes included, is written as
// it is, so "a(b" becomes "(a\(b)".
void AppendStringLiteral(std::string& out, std::string_view bytes) {
    out += '(';
    for (char c : bytes) {
        switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '(':
                out += "\\(";
                break;
            case ')':
                out += "\\)";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    out += ')';
}

bool TPDFString::WriteText(std::string& out, int) const {
    if (hex) {
        out += '<';
        for (unsigned char c : value) {
            // Two uppercase hex digits per byte: byte 10 is written "0A".
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        }
        out += '>';
        return true;
    }
    AppendStringLiteral(out, value);
    return true;
}

bool TPDFName::WriteText(std::string& out, int) const {
    out += '/';
    for (unsigned char c : value) {
        if (c == 0) continue;  // "#00" is not allowed in a name: the byte is dropped
        if (IsNameByteEscaped(c)) {
            out += '#';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return true;
}

bool TPDFNull::WriteText(std::string& out, int) const {
    out += "null";
    return true;
}

TPDFObject* TPDFIndRef::Resolve() const {
    // Without a lookup callback on the owner, every reference resolves to null.
    if (!owner().OnRefLookup) return nullptr;
    return owner().OnRefLookup(objectNumber, objectGeneration);
}

void TPDFIndRef::ShiftRefs(std::int32_t offset) {
    const std::int64_t shifted = std::int64_t{objectNumber} + offset;
    // The shift applies only when the result stays between 1 and the int32 maximum. Otherwise the
    // number is left unchanged, so 5 shifted by -10 stays 5.
    if (shifted > 0 && shifted <= std::numeric_limits<std::int32_t>::max()) {
        objectNumber = static_cast<std::int32_t>(shifted);
    }
}

bool TPDFIndRef::WriteText(std::string& out, int) const {
    out += std::to_string(objectNumber);
    out += ' ';
    out += std::to_string(objectGeneration);
    out += " R";
    return true;
}

// ---- array -----------------------------------------------------------------------------------

TPDFObject* TPDFArray::Item(std::size_t index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

TPDFObject* TPDFArray::ResolvedItem(std::size_t index) const {
    return Resolve(Item(index));
}

void TPDFArray::Append(TPDFObject* item) {
    // Refuses null and the array itself. Each insertion holds once, so an object added twice is
    // held twice.
    if (!item || item == this) return;
    items_.push_back(item);
    Hold(item);
}

void TPDFArray::Insert(std::size_t index, TPDFObject* item) {
    if (!item || item == this || index > items_.size()) return;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    Hold(item);
}

void TPDFArray::Replace(std::size_t index, TPDFObject* item) {
    if (!item || item == this || index >= items_.size()) return;
    TPDFObject* old = items_[index];
    items_[index] = item;
    // Holding before unholding keeps the count from dipping when an item replaces itself. Only a
    // different old item is released.
    Hold(item);
    Unhold(old);
    if (old != item) owner().Release(old);
}

// Unlike Remove, this also releases the item to the owner.
void TPDFArray::Delete(std::size_t index) {
    if (index >= items_.size()) return;
    TPDFObject* old = items_[index];
    Remove(index);
    owner().Release(old);
}

void TPDFArray::Remove(std::size_t index) {
    if (index >= items_.size()) return;
    Unhold(items_[index]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Matches by pointer first, then by equal text. A separate number 5 therefore removes a stored 5.
// Only the first match goes, and it is not released.
bool TPDFArray::RemoveItem(const TPDFObject* item) {
    if (!item) return false;
    auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end()) {
        const std::string text = item->GetText();
        found = std::find_if(items_.begin(), items_.end(), [&](const TPDFObject* candidate) {
            return candidate->GetText() == text;
        });
    }
    if (found == items_.end()) return false;
    Remove(static_cast<std::size_t>(found - items_.begin()));
    return true;
}

std::optional<std::size_t> TPDFArray::IndexOf(const TPDFObject* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == item) return i;
        // An indirect object also matches a reference in the array with the same number and
        // generation.
        if (item && item->indirect && items_[i]->kind() == Kind::IndRef) {
            const auto* ref = static_cast<const TPDFIndRef*>(items_[i]);
            if (ref->objectNumber == item->number && ref->objectGeneration == item->generation)
                return i;
        }
    }
    return std::nullopt;
}

bool TPDFArray::Holds(const TPDFObject* object) const {
    return std::find(items_.begin(), items_.end(), object) != items_.end();
}

void TPDFArray::ShiftRefs(std::int32_t offset) {
    for (TPDFObject* item : items_) {
        // Indirect items are skipped; only direct items and their subtrees are shifted here.
        if (!item->indirect) item->ShiftRefs(offset);
    }
}

bool TPDFArray::WriteText(std::string& out, int depth) const {
    if (depth >= owner().limits().maxNesting) return false;
    std::size_t lastBreak = out.size();
    out += "[ ";
    for (const TPDFObject* item : items_) {
        if (!item->WriteValue(out, depth + 1)) return false;
        if (out.back() != '\n') out += ' ';
        // A line break is added once more than 80 characters have been written since the last
        // break, which keeps long arrays readable.
        if (out.size() - lastBreak > 80) {
            out += '\n';
            lastBreak = out.size();
        }
    }
    out += ']';
    return true;
}

void TPDFArray::ReleaseContents() {
    // Swapping first leaves the array empty while its items are released.
    std::vector<TPDFObject*> items;
    items.swap(items_);
    for (TPDFObject* item : items) {
        Unhold(item);
        owner().Release(item);
    }
}

// ---- dictionary ------------------------------------------------------------------------------

void TPDFDictionary::SetValue(std::string_view key, TPDFObject* value) {
    // Searches from the last entry, like GetValue. An existing value is only unheld, not released,
    // and a new key uses the owner's shared name.
    if (!value || value == this) return;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->first->value == key) {
            if (it->second == value) return;
            Hold(value);
            Unhold(it->second);
            it->second = value;
            return;
        }
    }
    SetEntry(owner().CommonName(key), value);
}

void TPDFDictionary::SetEntry(TPDFName* key, TPDFObject* value) {
    for (auto& entry : entries_) {
        // When the key exists, the passed key is not stored or held, and the entry keeps its old
        // key object.
        if (entry.first->value == key->value) {
            Hold(value);
            Unhold(entry.second);
            entry.second = value;
            return;
        }
    }
    Hold(key);
    Hold(value);
    entries_.emplace_back(key, value);
}

TPDFObject* TPDFDictionary::GetValue(std::string_view key, bool resolve) const {
    // If a key appears more than once, the last entry wins.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->first->value == key) return resolve ? Resolve(it->second) : it->second;
    }
    return nullptr;
}

TPDFDictionary* TPDFDictionary::GetDictionary(std::string_view key) const {
    return AsDictionary(GetValue(key));
}

TPDFArray* TPDFDictionary::GetArray(std::string_view key) const {
    return AsArray(GetValue(key));
}

TPDFStream* TPDFDictionary::GetStream(std::string_view key) const {
    return AsStream(GetValue(key));
}

std::int64_t TPDFDictionary::GetInteger(std::string_view key, std::int64_t fallback) const {
    // Gives the fallback when the key is missing or its value is not numeric, and a rounded value
    // otherwise.
    TPDFNumeric* numeric = AsNumeric(GetValue(key));
    return numeric ? numeric->AsInt64() : fallback;
}

std::optional<double> TPDFDictionary::GetNumber(std::string_view key) const {
    TPDFNumeric* numeric = AsNumeric(GetValue(key));
    if (!numeric) return std::nullopt;
    return numeric->value;
}

std::string TPDFDictionary::GetText(std::string_view key) const {
    TPDFObject* value = GetValue(key);
    // Gives the bytes of a name or a string, and empty for anything else.
    if (TPDFName* name = AsName(value)) return name->value;
    if (TPDFString* string = AsString(value)) return string->value;
    return {};
}

bool TPDFDictionary::IsName(std::string_view key, std::string_view name) const {
    TPDFName* value = AsName(GetValue(key));
    return value && value->value == name;
}

void TPDFDictionary::DeleteKey(std::string_view key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->first->value != key) continue;
        auto [name, value] = *it;
        // std::next(it).base() is the forward iterator to the same entry.
        entries_.erase(std::next(it).base());
        Unhold(name);
        Unhold(value);
        // Only dictionary and array values are released; other values are just unheld, while the
        // key name is always released.
        if (value->kind() == Kind::Dictionary || value->kind() == Kind::Array)
            owner().Release(value);
        owner().Release(name);
        return;
    }
}

// Unlike DeleteKey, nothing is released, so a caller that still uses the value keeps it.
void TPDFDictionary::RemoveKey(std::string_view key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->first->value != key) continue;
        Unhold(it->first);
        Unhold(it->second);
        entries_.erase(std::next(it).base());
        return;
    }
}

void TPDFDictionary::CopyEntries(const TPDFDictionary& other) {
    if (&other == this) return;
    // In the same owner, the entries share objects, which gain a hold. From another owner, the
    // dictionary goes through its text and is parsed here, so references keep their numbers.
    // Nothing is copied when that text or parse fails.
    if (&other.owner() == &owner()) {
        for (const auto& [key, value] : other.entries_) SetEntry(key, value);
        return;
    }
    TPDFDictionary* copy = AsDictionary(owner().ParseText(other.GetText()));
    if (!copy) return;
    for (const auto& [key, value] : copy->entries_) SetEntry(key, value);
}

bool TPDFDictionary::Holds(const TPDFObject* object) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        // Keys count as held objects too.
        return entry.first == object || entry.second == object;
    });
}

void TPDFDictionary::ShiftRefs(std::int32_t offset) {
    for (auto& entry : entries_) {
        if (!entry.second->indirect) entry.second->ShiftRefs(offset);
    }
}

bool TPDFDictionary::WriteText(std::string& out, int depth) const {
    if (depth >= owner().limits().maxNesting) return false;
    out += "<<\n";
    for (const auto& [key, value] : entries_) {
        // Each entry goes on its own line. Only a failing value stops the write.
        static_cast<const TPDFObject*>(key)->WriteText(out, depth + 1);
        out += ' ';
        if (!value->WriteValue(out, depth + 1)) return false;
        if (out.back() != '\n') out += '\n';
    }
    out += ">>\n";
    return true;
}

void TPDFDictionary::ReleaseContents() {
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (auto& [key, value] : entries) {
        Unhold(key);
        Unhold(value);
        // Each value is released before its key.
        owner().Release(value);
        owner().Release(key);
    }
}

// ---- stream ----------------------------------------------------------------------------------

TPDFStream::TPDFStream(TPDFStructure& owner, TPDFDictionary* dictionary, std::string data)
    : TPDFObject(owner, Kind::Stream), dictionary_(dictionary), data_(std::move(data)) {
    // Holds the dictionary and sets Length to the initial data size.
    Hold(dictionary_);
    UpdateLength();
}

void TPDFStream::SetDictionary(TPDFDictionary* dictionary) {
    if (!dictionary || dictionary == dictionary_) return;
    TPDFDictionary* old = dictionary_;
    dictionary_ = dictionary;
    Hold(dictionary_);
    Unhold(old);
    owner().Release(old);
}

// A direct Length number is changed in place. A reference to a numeric indirect object updates
// that object. Anything else gets a new number, so a Length of 100 behind a reference becomes the
// new size.
void TPDFStream::UpdateLength() {
    const double length = static_cast<double>(source_ ? source_->Length() : data_.size());
    TPDFObject* current = dictionary_->GetValue("Length", false);
    if (TPDFNumeric* numeric = AsNumeric(current)) {
        numeric->value = length;
    } else if (TPDFNumeric* target = AsNumeric(Resolve(current)); target && target->indirect) {
        // A loaded stream keeps its Length object; it follows the new data.
        target->value = length;
    } else {
        dictionary_->SetValue("Length", owner().NewNumber(length));
    }
}

void TPDFStream::SetData(std::string bytes, bool compress) {
    source_.reset();
    // If compression fails, the bytes are stored raw and any Filter is removed. DecodeParms goes
    // in both cases, because old parameters would not fit the new data.
    if (compress) {
        if (std::optional<std::string> packed = FlateEncode(bytes)) {
            data_ = std::move(*packed);
            dictionary_->SetValue("Filter", owner().CommonName("FlateDecode"));
            dictionary_->RemoveKey("DecodeParms");
            UpdateLength();
            return;
        }
    }
    data_ = std::move(bytes);
    dictionary_->RemoveKey("Filter");
    dictionary_->RemoveKey("DecodeParms");
    UpdateLength();
}

// Filter and DecodeParms are kept as they are, so the bytes must already match them.
void TPDFStream::SetRawData(std::string bytes) {
    source_.reset();
    data_ = std::move(bytes);
    UpdateLength();
}

// A null source is ignored. Otherwise the in-memory data is freed and Length follows the source.
void TPDFStream::SetExternalData(std::shared_ptr<DataSource> source) {
    if (!source) return;
    std::string().swap(data_);
    source_ = std::move(source);
    UpdateLength();
}

// Gives the stored bytes still encoded. With a source, the result is whatever the source reads,
// nullopt included.
std::optional<std::string> TPDFStream::LoadData() const {
    if (source_) return source_->Read();
    return data_;
}

std::optional<std::string> TPDFStream::DecodedData() const {
    if (source_) {
        std::optional<std::string> bytes = source_->Read();
        if (!bytes) return std::nullopt;
        // Decoded through the dictionary's filters under the owner's limits. A failed source read
        // gives nullopt.
        return DecodeStreamData(*bytes, *dictionary_, owner().limits());
    }
    return DecodeStreamData(data_, *dictionary_, owner().limits());
}

// Writes only the dictionary and the "stream" keyword, with neither data nor "endstream".
bool TPDFStream::AppendHead(std::string& out) const {
    if (!static_cast<const TPDFObject*>(dictionary_)->WriteText(out, 0)) return false;
    out += "stream\n";
    return true;
}

bool TPDFStream::Holds(const TPDFObject* object) const {
    return object == dictionary_;
}

void TPDFStream::ShiftRefs(std::int32_t offset) {
    dictionary_->ShiftRefs(offset);
}

bool TPDFStream::WriteText(std::string& out, int depth) const {
    if (!static_cast<const TPDFObject*>(dictionary_)->WriteText(out, depth)) return false;
    out += "stream\n";
    // An external source is read again on each write.
    if (source_) {
        std::optional<std::string> bytes = source_->Read();
        if (!bytes) return false;  // the source changed or vanished: no silent empty image
        out += *bytes;
    } else {
        out += data_;
    }
    out += "\nendstream";
    return true;
}

void TPDFStream::ReleaseContents() {
    std::string().swap(data_);
    source_.reset();
    // Frees the data, then unholds and releases the dictionary.
    Unhold(dictionary_);
    owner().Release(dictionary_);
}

// ---- casts -----------------------------------------------------------------------------------

namespace {
template <class T>
T* As(TPDFObject* object, Kind kind) {
    // Released objects give null, so a stale pointer is not used as a live value.
    return object && object->kind() == kind && !object->released() ? static_cast<T*>(object)
                                                                   : nullptr;
}
}  // namespace

TPDFDictionary* AsDictionary(TPDFObject* o) {
    return As<TPDFDictionary>(o, Kind::Dictionary);
}
TPDFArray* AsArray(TPDFObject* o) {
    return As<TPDFArray>(o, Kind::Array);
}
TPDFStream* AsStream(TPDFObject* o) {
    return As<TPDFStream>(o, Kind::Stream);
}
TPDFName* AsName(TPDFObject* o) {
    return As<TPDFName>(o, Kind::Name);
}
TPDFNumeric* AsNumeric(TPDFObject* o) {
    return As<TPDFNumeric>(o, Kind::Numeric);
}
TPDFString* AsString(TPDFObject* o) {
    return As<TPDFString>(o, Kind::String);
}
TPDFIndRef* AsIndRef(TPDFObject* o) {
    return As<TPDFIndRef>(o, Kind::IndRef);
}

TPDFObject* Resolve(TPDFObject* object) {
    // Follows one reference only. A missing target, or a callback returning a reference, is
    // returned as it is.
    if (TPDFIndRef* ref = AsIndRef(object)) return ref->Resolve();
    return object;
}

TPDFDictionary* DictionaryOf(TPDFObject* object) {
    // For a stream, gives its dictionary; otherwise gives the object itself when it is a
    // dictionary.
    if (TPDFStream* stream = AsStream(object)) return &stream->dictionary();
    return AsDictionary(object);
}

}  // namespace pdf
