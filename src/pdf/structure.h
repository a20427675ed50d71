// TPDFStructure: the arena that creates, owns and parses one document's objects.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/limits.h"
#include "pdf/objects.h"

namespace pdf {

class TPDFStructure {
  public:
    // Resolves a reference (object number, generation) to its object, nullptr when unknown.
    using RefLookup = std::function<TPDFObject*(std::int32_t, std::int32_t)>;
    // Makes an object indirect and returns its number and generation ({0, 0} when refused).
    using NewIndirect = std::function<std::pair<std::int32_t, std::int32_t>(TPDFObject*)>;

    explicit TPDFStructure(const Limits& limits = DefaultLimits());
    TPDFStructure(const TPDFStructure&) = delete;
    TPDFStructure& operator=(const TPDFStructure&) = delete;
    ~TPDFStructure();

    TPDFDictionary* NewDictionary();
    TPDFArray* NewArray();
    TPDFArray* NewArray(std::span<TPDFObject* const> items);
    TPDFArray* NewArray(std::initializer_list<double> numbers);
    TPDFBoolean* NewBoolean(bool value);
    TPDFNumeric* NewNumber(double value);
    TPDFNull* NewNull();
    TPDFString* NewString(std::string_view bytes, bool hex = false);
    TPDFName* NewName(std::string_view value);
    // An interned name for the common keys and values; any other name is created anew. Every
    // name obtained here is marked common and never freed with a dictionary entry.
    TPDFName* CommonName(std::string_view value);
    TPDFIndRef* NewReference(std::int32_t number, std::int32_t generation);
    // A stream with a new dictionary whose "Length" is the data length.
    TPDFStream* NewStream(std::string data = {});

    // Parses one object from `text` starting at `*position` (0 when null) and advances it.
    // Malformed text gives nullptr or an object cut short; nesting beyond the limit gives nullptr.
    TPDFObject* ParseText(std::string_view text, std::size_t* position = nullptr);

    // Frees every object and starts again with precision 4.
    void Reset();
    // Makes room for `count` more objects.
    void Reserve(std::size_t count);
    // Releases `object` and, for containers, their contents. Common names are kept, and so is an
    // object still held by a container unless `force` is set. Returns whether it was released.
    bool Release(TPDFObject* object, bool force = false);

    std::size_t ObjectCount() const { return objects_.size(); }

    RefLookup OnRefLookup;
    NewIndirect OnNewIndirect;
    int precision = 4;
    const Limits& limits() const { return *limits_; }

  private:
    template <class T, class... Args>
    T* Make(Args&&... args);

    const Limits* limits_;
    std::vector<std::unique_ptr<TPDFObject>> objects_;
    std::unordered_map<std::string, TPDFName*> commonNames_;
};

}  // namespace pdf
