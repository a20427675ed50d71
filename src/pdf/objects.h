// The PDF object kinds. Objects are created and owned by a TPDFStructure; containers hold
// non-owning pointers, so one object may be held in several places.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdf {

class TPDFStructure;
class TPDFArray;
class TPDFDictionary;
class TPDFName;
class TPDFStream;
class Parser;
class DataSource;

enum class Kind : std::uint8_t {
    Boolean,
    Numeric,
    String,
    Name,
    Array,
    Dictionary,
    Stream,
    IndRef,
    Null
};

class TPDFObject {
  public:
    TPDFObject(const TPDFObject&) = delete;
    TPDFObject& operator=(const TPDFObject&) = delete;
    virtual ~TPDFObject() = default;

    Kind kind() const { return kind_; }
    TPDFStructure& owner() const { return *owner_; }

    // The PDF text form; empty when it cannot be produced (nested too deep, a cycle).
    std::string GetText() const;
    // Appends the text form; false (with `out` partly written) when it cannot be produced.
    bool AppendText(std::string& out) const { return WriteText(out, 0); }

    // True when this object directly holds `object` (entry key or value, array item, stream
    // dictionary).
    virtual bool Holds(const TPDFObject* object) const;
    // Adds `offset` to the object number of every reference held, at any depth.
    virtual void ShiftRefs(std::int32_t offset);

    bool indirect = false;
    std::int32_t number = 0;
    std::int32_t generation = 0;

    // Set once the structure released the object; its contents are gone but the shell stays
    // valid until the structure is reset, so a stale pointer never dangles.
    bool released() const { return released_; }

  protected:
    TPDFObject(TPDFStructure& owner, Kind kind) : owner_(&owner), kind_(kind) {}

    friend class TPDFStructure;
    friend class TPDFArray;
    friend class TPDFDictionary;
    friend class TPDFStream;
    friend struct HolderCount;

    // Writes the text form at nesting `depth`. An indirect object met inside a container is
    // written as its reference.
    virtual bool WriteText(std::string& out, int depth) const = 0;
    bool WriteValue(std::string& out, int depth) const;
    // Frees the contents when the structure releases the object.
    virtual void ReleaseContents() {}

    int holders_ = 0;  // how many containers hold this object

  private:
    TPDFStructure* owner_;
    Kind kind_;
    bool released_ = false;
};

class TPDFBoolean final : public TPDFObject {
  public:
    TPDFBoolean(TPDFStructure& owner, bool v) : TPDFObject(owner, Kind::Boolean), value(v) {}
    bool value;

  protected:
    bool WriteText(std::string& out, int depth) const override;
};

class TPDFNumeric final : public TPDFObject {
  public:
    TPDFNumeric(TPDFStructure& owner, double v) : TPDFObject(owner, Kind::Numeric), value(v) {}
    double value;
    // The value rounded to the nearest integer and clamped to the 64-bit range (NaN gives 0).
    std::int64_t AsInt64() const;
    // The same, clamped to the 32-bit range.
    std::int32_t AsInt32() const;

  protected:
    bool WriteText(std::string& out, int depth) const override;
};

// Appends `bytes` as a literal string "(...)", escaping what the syntax needs.
void AppendStringLiteral(std::string& out, std::string_view bytes);

class TPDFString final : public TPDFObject {
  public:
    TPDFString(TPDFStructure& owner, std::string bytes, bool hexadecimal)
        : TPDFObject(owner, Kind::String), value(std::move(bytes)), hex(hexadecimal) {}
    std::string value;  // decoded bytes
    bool hex;           // written as <..> instead of (..)

  protected:
    bool WriteText(std::string& out, int depth) const override;
};

class TPDFName final : public TPDFObject {
  public:
    TPDFName(TPDFStructure& owner, std::string text, bool shared)
        : TPDFObject(owner, Kind::Name), value(std::move(text)), common(shared) {}
    std::string value;  // without "/", # escapes undone
    bool common;        // shared by the structure; never freed with an entry

  protected:
    bool WriteText(std::string& out, int depth) const override;
};

class TPDFNull final : public TPDFObject {
  public:
    explicit TPDFNull(TPDFStructure& owner) : TPDFObject(owner, Kind::Null) {}

  protected:
    bool WriteText(std::string& out, int depth) const override;
};

class TPDFIndRef final : public TPDFObject {
  public:
    TPDFIndRef(TPDFStructure& owner, std::int32_t number_, std::int32_t generation_)
        : TPDFObject(owner, Kind::IndRef), objectNumber(number_), objectGeneration(generation_) {}
    std::int32_t objectNumber;
    std::int32_t objectGeneration;

    // The referenced object through the owner's lookup; nullptr when it cannot be found.
    TPDFObject* Resolve() const;
    void ShiftRefs(std::int32_t offset) override;

  protected:
    bool WriteText(std::string& out, int depth) const override;
};

class TPDFArray final : public TPDFObject {
  public:
    explicit TPDFArray(TPDFStructure& owner) : TPDFObject(owner, Kind::Array) {}

    std::size_t Count() const { return items_.size(); }
    // The item at `index`, nullptr outside the range.
    TPDFObject* Item(std::size_t index) const;
    // The item resolved through references.
    TPDFObject* ResolvedItem(std::size_t index) const;
    const std::vector<TPDFObject*>& items() const { return items_; }

    void Append(TPDFObject* item);
    // Inserts before `index` (index <= Count, else nothing).
    void Insert(std::size_t index, TPDFObject* item);
    // Replaces the item and releases the old one.
    void Replace(std::size_t index, TPDFObject* item);
    // Removes the item and releases it.
    void Delete(std::size_t index);
    // Removes the item without releasing it.
    void Remove(std::size_t index);
    // Removes the first item that is `item`, or else the first whose text equals its text.
    bool RemoveItem(const TPDFObject* item);
    void Reserve(std::size_t capacity) { items_.reserve(capacity); }
    // Index of `item` by identity, or of a reference to it when it is indirect.
    std::optional<std::size_t> IndexOf(const TPDFObject* item) const;

    bool Holds(const TPDFObject* object) const override;
    void ShiftRefs(std::int32_t offset) override;

  protected:
    bool WriteText(std::string& out, int depth) const override;
    void ReleaseContents() override;

  private:
    std::vector<TPDFObject*> items_;
};

class TPDFDictionary final : public TPDFObject {
  public:
    using Entry = std::pair<TPDFName*, TPDFObject*>;

    explicit TPDFDictionary(TPDFStructure& owner) : TPDFObject(owner, Kind::Dictionary) {}
    using TPDFObject::GetText;

    // Replaces the value of `key` in place or appends the entry. The old value is not freed.
    // Setting a dictionary as a value of itself is ignored.
    void SetValue(std::string_view key, TPDFObject* value);
    // The value of `key` (last entry wins), resolved through a reference when asked.
    TPDFObject* GetValue(std::string_view key, bool resolve = true) const;
    bool Has(std::string_view key) const { return GetValue(key, false) != nullptr; }

    // Typed lookups that never fail: a missing or mistyped value gives the default.
    TPDFDictionary* GetDictionary(std::string_view key) const;
    TPDFArray* GetArray(std::string_view key) const;
    TPDFStream* GetStream(std::string_view key) const;
    std::int64_t GetInteger(std::string_view key, std::int64_t fallback) const;
    std::optional<double> GetNumber(std::string_view key) const;
    // A name's or a string's value; empty when absent or another kind.
    std::string GetText(std::string_view key) const;
    std::string Type() const { return GetText("Type"); }
    // True when `key` holds the name `name`.
    bool IsName(std::string_view key, std::string_view name) const;

    // Removes the entry, releasing a dictionary or array value with its contents and a key that
    // is not common.
    void DeleteKey(std::string_view key);
    // Removes the entry and releases nothing.
    void RemoveKey(std::string_view key);

    // Copies every entry of `other`; entries are shared within one structure, otherwise `other`
    // is written as text and parsed into this structure.
    void CopyEntries(const TPDFDictionary& other);

    const std::vector<Entry>& entries() const { return entries_; }
    std::size_t endPosition = 0;  // position after ">>" when parsed

    bool Holds(const TPDFObject* object) const override;
    void ShiftRefs(std::int32_t offset) override;

  protected:
    bool WriteText(std::string& out, int depth) const override;
    void ReleaseContents() override;

  private:
    friend class TPDFStructure;
    friend class Parser;
    void SetEntry(TPDFName* key, TPDFObject* value);
    std::vector<Entry> entries_;
};

class TPDFStream final : public TPDFObject {
  public:
    TPDFStream(TPDFStructure& owner, TPDFDictionary* dictionary, std::string data);

    TPDFDictionary& dictionary() const { return *dictionary_; }
    // Replaces the dictionary and releases the old one.
    void SetDictionary(TPDFDictionary* dictionary);

    // The stored (encoded) bytes, as written between "stream" and "endstream".
    const std::string& data() const { return data_; }
    // The bytes with the stream's filters undone; nullopt when a filter fails. Filters the
    // engine does not decode (image filters) and the ones after them stay applied.
    std::optional<std::string> DecodedData() const;
    // Stores `bytes`, Flate-compressed when asked (uncompressed if compression fails), and sets
    // "Filter" and "Length" to match.
    void SetData(std::string bytes, bool compress);
    // Stores already encoded bytes as they are and updates "Length"; "Filter" is left alone.
    void SetRawData(std::string bytes);
    // Keeps the encoded bytes outside memory until they are needed; "Length" follows the source.
    void SetExternalData(std::shared_ptr<DataSource> source);
    bool external() const { return source_ != nullptr; }
    // The encoded bytes, read from the external source when there is one.
    std::optional<std::string> LoadData() const;
    const std::shared_ptr<DataSource>& externalSource() const { return source_; }
    // The text form up to and including "stream" and its line feed (the data follows).
    bool AppendHead(std::string& out) const;

    bool Holds(const TPDFObject* object) const override;
    void ShiftRefs(std::int32_t offset) override;

  protected:
    bool WriteText(std::string& out, int depth) const override;
    void ReleaseContents() override;

  private:
    void UpdateLength();
    TPDFDictionary* dictionary_;
    std::string data_;
    std::shared_ptr<DataSource> source_;
};

// Checked downcasts: nullptr when `object` is null or of another kind.
TPDFDictionary* AsDictionary(TPDFObject* object);
TPDFArray* AsArray(TPDFObject* object);
TPDFStream* AsStream(TPDFObject* object);
TPDFName* AsName(TPDFObject* object);
TPDFNumeric* AsNumeric(TPDFObject* object);
TPDFString* AsString(TPDFObject* object);
TPDFIndRef* AsIndRef(TPDFObject* object);
// The object itself, or what it refers to when it is a reference.
TPDFObject* Resolve(TPDFObject* object);
// The dictionary of a dictionary or of a stream.
TPDFDictionary* DictionaryOf(TPDFObject* object);

}  // namespace pdf
