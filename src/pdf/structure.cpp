/*
 * Owns every object of one document in a vector of unique pointers and hands out raw pointers into
 * it, which stay usable until Reset or destruction. Each factory goes through Make, which grows
 * capacity in steps and builds the object with a reference back to this structure. CommonName
 * keeps one shared instance per interned name in commonNames_. Release marks an object released
 * and empties it but leaves it in the vector. ParseText runs a Parser given this structure over
 * the text.
 */
#include "pdf/structure.h"

#include <array>

#include "pdf/parser.h"

namespace pdf {
namespace {

// Names that are shared instead of created anew.
constexpr std::array<std::string_view, 29> kInterned = {
    "MediaBox", "Length",          "CropBox", "Type",        "Subtype",  "Name",      "Pages",
    "Page",     "Parent",          "Font",    "Contents",    "BaseFont", "PDF",       "Text",
    "ImageB",   "ImageC",          "ImageI",  "Resources",   "ProcSet",  "ExtGState", "Type1",
    "TrueType", "WinAnsiEncoding", "Filter",  "FlateDecode", "Annot",    "URI",       "Goto",
    "XYZ"};

// Linear scan of the 29 interned names, run on every CommonName call.
bool IsInterned(std::string_view value) {
    for (std::string_view name : kInterned) {
        if (name == value) return true;
    }
    return false;
}

constexpr std::size_t kGrowth = 1000;
constexpr std::size_t kLowWater = 100;

}  // namespace

TPDFStructure::TPDFStructure(const Limits& limits) : limits_(&limits) {
    objects_.reserve(kGrowth);
}

TPDFStructure::~TPDFStructure() = default;

template <class T, class... Args>
T* TPDFStructure::Make(Args&&... args) {
    // Capacity grows before it runs out: with size 950 and capacity 1000 only 50 slots are free,
    // under 100, so capacity becomes 2000. A reallocation moves only the unique pointers, never
    // the objects, so raw pointers already handed out keep pointing at the same objects.
    if (objects_.capacity() - objects_.size() < kLowWater) {
        objects_.reserve(objects_.capacity() + kGrowth);
    }
    // Every object type is built with its owning structure first; Release later compares that
    // owner with this structure.
    auto object = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T* raw = object.get();
    objects_.push_back(std::move(object));
    return raw;
}

TPDFDictionary* TPDFStructure::NewDictionary() {
    return Make<TPDFDictionary>();
}

TPDFArray* TPDFStructure::NewArray() {
    return Make<TPDFArray>();
}

TPDFArray* TPDFStructure::NewArray(std::span<TPDFObject* const> items) {
    TPDFArray* array = NewArray();
    array->Reserve(items.size());
    for (TPDFObject* item : items) array->Append(item);
    return array;
}

// Each number gets its own numeric object, so {0, 0, 612, 792} creates five objects: the array and
// four numbers.
TPDFArray* TPDFStructure::NewArray(std::initializer_list<double> numbers) {
    TPDFArray* array = NewArray();
    array->Reserve(numbers.size());
    for (double number : numbers) array->Append(NewNumber(number));
    return array;
}

TPDFBoolean* TPDFStructure::NewBoolean(bool value) {
    return Make<TPDFBoolean>(value);
}

TPDFNumeric* TPDFStructure::NewNumber(double value) {
    return Make<TPDFNumeric>(value);
}

TPDFNull* TPDFStructure::NewNull() {
    return Make<TPDFNull>();
}

TPDFString* TPDFStructure::NewString(std::string_view bytes, bool hex) {
    return Make<TPDFString>(std::string(bytes), hex);
}

TPDFName* TPDFStructure::NewName(std::string_view value) {
    return Make<TPDFName>(std::string(value), false);
}

TPDFName* TPDFStructure::CommonName(std::string_view value) {
    // A name outside the list is still marked common, so Release refuses it, but each call makes a
    // new instance.
    if (!IsInterned(value)) return Make<TPDFName>(std::string(value), true);
    // The map is keyed by std::string, so the view is copied to look it up.
    auto found = commonNames_.find(std::string(value));
    if (found != commonNames_.end()) return found->second;
    TPDFName* name = Make<TPDFName>(std::string(value), true);
    commonNames_.emplace(std::string(value), name);
    return name;
}

TPDFIndRef* TPDFStructure::NewReference(std::int32_t number, std::int32_t generation) {
    return Make<TPDFIndRef>(number, generation);
}

TPDFStream* TPDFStructure::NewStream(std::string data) {
    // Two objects are made, the stream's dictionary first and then the stream.
    return Make<TPDFStream>(NewDictionary(), std::move(data));
}

TPDFObject* TPDFStructure::ParseText(std::string_view text, std::size_t* position) {
    // A null position starts at 0, and where parsing stopped is then lost.
    Parser parser(*this, text, position ? *position : 0);
    TPDFObject* object = parser.ParseObject();
    // Writing the end back lets a caller parse several objects in a row from one text.
    if (position) *position = parser.position();
    return object;
}

void TPDFStructure::Reset() {
    // Destroying every object leaves every pointer obtained earlier dangling; shrink_to_fit gives
    // the memory back before the usual 1000 slots are reserved again.
    objects_.clear();
    objects_.shrink_to_fit();
    objects_.reserve(kGrowth);
    // The cache pointed into the objects just destroyed, so it must be emptied too.
    commonNames_.clear();
    precision = 4;
}

void TPDFStructure::Reserve(std::size_t count) {
    // Reserves only when fewer than `count` slots are free: size 500, capacity 1000 and count 800
    // give a reservation of 1300.
    if (objects_.capacity() - objects_.size() < count) objects_.reserve(objects_.size() + count);
}

bool TPDFStructure::Release(TPDFObject* object, bool force) {
    // Null, an object already released or one owned by another structure is refused.
    if (!object || object->released_ || &object->owner() != this) return false;
    if (object->kind() == Kind::Name && static_cast<TPDFName*>(object)->common) return false;
    // Indirect objects belong to the document's table; only a forced release drops them.
    if (!force && (object->holders_ > 0 || object->indirect)) return false;
    // The flag is set before the contents go, so a later Release of the same object stops at the
    // first check.
    object->released_ = true;
    object->ReleaseContents();
    return true;
}

}  // namespace pdf
