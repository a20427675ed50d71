// The token parser: PDF text to objects, tolerant of damage and bounded in depth.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pdf {

class TPDFObject;
class TPDFStructure;

class Parser {
  public:
    Parser(TPDFStructure& structure, std::string_view text, std::size_t position = 0);

    // One object, or nullptr when the text holds none here or nests too deeply.
    TPDFObject* ParseObject();
    std::size_t position() const { return position_; }
    // True once anything was read past damage: a missing "]" or ">>", a stray token, a key
    // without a value. Such text must not be copied as it is.
    bool damaged() const { return damaged_; }

    // Skips white space and comments.
    void SkipWhitespace();
    // Reads a bare keyword ("obj", "stream", "R", ...) at the position, without consuming
    // anything when there is none.
    std::string_view PeekKeyword();

    static bool IsWhitespace(unsigned char c);
    static bool IsDelimiter(unsigned char c);

  private:
    TPDFObject* ParseValue(int depth);
    TPDFObject* ParseNumberOrReference();
    TPDFObject* ParseLiteralString();
    TPDFObject* ParseHexString();
    TPDFObject* ParseName();
    TPDFObject* ParseArray(int depth);
    TPDFObject* ParseDictionary(int depth);
    std::string ReadName();
    bool AtKeyword(std::string_view keyword) const;

    TPDFStructure& structure_;
    std::string_view text_;
    std::size_t position_;
    bool tooDeep_ = false;
    bool damaged_ = false;
};

}  // namespace pdf
