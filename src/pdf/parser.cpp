/*
 * Turns PDF syntax in a string view into objects built through the TPDFStructure factory methods,
 * starting at a given offset and leaving position() just past what was read. ParseValue dispatches
 * on the first byte to the string, name, array, dictionary, number and keyword readers. Arrays and
 * dictionaries recurse back into it with a depth one greater per level. Two flags carry state
 * across the recursion: tooDeep_ makes every enclosing container return nullptr once the nesting
 * limit is hit. damaged_ records that a missing terminator or stray token was skipped while a
 * partial result was still returned.
 */
#include "pdf/parser.h"

#include <charconv>
#include <limits>

#include "pdf/structure.h"

namespace pdf {
namespace {

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Clamping the start keeps every later index and substr inside the text, even for an offset past
// its end.
Parser::Parser(TPDFStructure& structure, std::string_view text, std::size_t position)
    : structure_(structure), text_(text), position_(std::min(position, text.size())) {}

bool Parser::IsWhitespace(unsigned char c) {
    // A NUL byte counts as white space along with tab, line feed, form feed, carriage return and
    // space.
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool Parser::IsDelimiter(unsigned char c) {
    switch (c) {
        case '%':
        case '(':
        case ')':
        case '/':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
            return true;
        default:
            return false;
    }
}

void Parser::SkipWhitespace() {
    while (position_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[position_]);
        if (IsWhitespace(c)) {
            ++position_;
        } else if (c == '%') {
            // A comment runs up to but not including the CR or LF; the outer loop then consumes
            // that break as white space.
            while (position_ < text_.size() && text_[position_] != '\n' &&
                   text_[position_] != '\r') {
                ++position_;
            }
        } else {
            break;
        }
    }
}

bool Parser::AtKeyword(std::string_view keyword) const {
    // substr shortens at the end of the text, so a keyword cut off there does not match. A match
    // also needs white space, a delimiter or the end right after it, so "nullx" is not null.
    if (text_.substr(position_, keyword.size()) != keyword) return false;
    const std::size_t end = position_ + keyword.size();
    if (end == text_.size()) return true;
    const auto next = static_cast<unsigned char>(text_[end]);
    return IsWhitespace(next) || IsDelimiter(next);
}

// Returns an empty view when the position holds white space or a delimiter, and never moves the
// position.
std::string_view Parser::PeekKeyword() {
    std::size_t end = position_;
    while (end < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[end]);
        if (IsWhitespace(c) || IsDelimiter(c)) break;
        ++end;
    }
    return text_.substr(position_, end - position_);
}

TPDFObject* Parser::ParseObject() {
    // Reset on every call, so a limit hit while reading an earlier object does not reject this
    // one.
    tooDeep_ = false;
    TPDFObject* object = ParseValue(0);
    return tooDeep_ ? nullptr : object;
}

TPDFObject* Parser::ParseValue(int depth) {
    SkipWhitespace();
    if (position_ >= text_.size()) return nullptr;
    const auto c = static_cast<unsigned char>(text_[position_]);
    switch (c) {
        case '<':
            if (position_ + 1 < text_.size() && text_[position_ + 1] == '<')
                return ParseDictionary(depth);
            return ParseHexString();
        case '[':
            return ParseArray(depth);
        case '(':
            return ParseLiteralString();
        case '/':
            return ParseName();
        default:
            break;
    }
    // A leading '+' or '.' starts a number too.
    if (IsDigit(c) || c == '-' || c == '+' || c == '.') return ParseNumberOrReference();
    if (AtKeyword("true")) {
        position_ += 4;
        return structure_.NewBoolean(true);
    }
    if (AtKeyword("false")) {
        position_ += 5;
        return structure_.NewBoolean(false);
    }
    if (AtKeyword("null")) {
        position_ += 4;
        return structure_.NewNull();
    }
    // A byte that starts no value, such as ']' or '>', yields nullptr without being consumed; this
    // is how ParseArray and ParseDictionary find their closing bytes.
    return nullptr;
}

TPDFObject* Parser::ParseNumberOrReference() {
    const std::size_t start = position_;
    std::string digits;
    if (text_[position_] == '-' || text_[position_] == '+') {
        if (text_[position_] == '-') digits += '-';
        ++position_;
    }
    // At most one '.' is taken, and a second one ends the number, so "1.2.3" reads as 1.2 and
    // leaves ".3" for the next value.
    bool real = false;
    while (position_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[position_]);
        if (IsDigit(c)) {
            digits += static_cast<char>(c);
        } else if (c == '.' && !real) {
            real = true;
            // A missing integer part is filled in, so "-.5" becomes "-0.5".
            if (digits.empty() || digits == "-") digits += '0';
            digits += '.';
        } else {
            break;
        }
        ++position_;
    }
    // A trailing point gets a zero, so "5." becomes "5.0".
    if (real && digits.back() == '.') digits += '0';
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (!real) {
        std::int64_t integer = 0;
        const auto result = std::from_chars(first, last, integer);
        // More digits than int64 holds fall through to the floating-point read below, which keeps
        // the magnitude as a double.
        if (result.ec == std::errc::result_out_of_range) {
            real = true;  // wider than 64 bits: keep its magnitude as a real
        } else if (result.ec == std::errc() && result.ptr == last) {
            // Only an unsigned integer can begin a reference, so "+12 0 R" starts with the plain
            // number 12.
            const bool unsigned_ = text_[start] != '-' && text_[start] != '+';
            if (unsigned_ && integer <= std::numeric_limits<std::int32_t>::max()) {
                // "n g R" is a reference; otherwise the parser goes back to just after n.
                const std::size_t afterFirst = position_;
                std::size_t p = position_;
                auto skipSpaces = [&] {
                    const std::size_t begin = p;
                    while (p < text_.size() && IsWhitespace(static_cast<unsigned char>(text_[p])))
                        ++p;
                    return p > begin;
                };
                // At least one white-space byte must separate the numbers and the R, and comments
                // are not skipped here. "12 0 R" becomes reference 12 with generation 0, while "12
                // 0 obj" restores the position to just after 12 and returns 12, leaving 0 for the
                // next read.
                if (skipSpaces()) {
                    const std::size_t genStart = p;
                    while (p < text_.size() && IsDigit(static_cast<unsigned char>(text_[p]))) ++p;
                    std::int32_t gen = 0;
                    // A generation with no digits, or one too large for int32, leaves the text a
                    // plain number.
                    const auto genResult =
                        std::from_chars(text_.data() + genStart, text_.data() + p, gen);
                    // The R must be followed by white space, a delimiter or the end of the text,
                    // so "1 0 RG" is not a reference.
                    if (p > genStart && genResult.ec == std::errc() && skipSpaces() &&
                        p < text_.size() && text_[p] == 'R' &&
                        (p + 1 == text_.size() ||
                         IsWhitespace(static_cast<unsigned char>(text_[p + 1])) ||
                         IsDelimiter(static_cast<unsigned char>(text_[p + 1])))) {
                        position_ = p + 1;
                        return structure_.NewReference(static_cast<std::int32_t>(integer), gen);
                    }
                }
                position_ = afterFirst;
            }
            // Integers are stored as doubles, so values beyond 2^53 lose their low digits.
            return structure_.NewNumber(static_cast<double>(integer));
        } else {
            // Reached when only a sign was read, for example "-" before a letter: digits is then
            // "-" or empty and from_chars fails.
            return structure_.NewNumber(0);  // a lone sign
        }
    }
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc()) value = 0;
    return structure_.NewNumber(value);
}

TPDFObject* Parser::ParseLiteralString() {
    ++position_;  // "("
    std::string value;
    // Unescaped parentheses nest, so "(a(b)c)" yields "a(b)c". Only the ')' that brings the
    // balance back to zero ends the string.
    int balance = 1;
    while (position_ < text_.size()) {
        char c = text_[position_++];
        if (c == '(') {
            ++balance;
        } else if (c == ')') {
            if (--balance == 0) return structure_.NewString(value, false);
        } else if (c == '\r') {
            if (position_ < text_.size() && text_[position_] == '\n') ++position_;
            c = '\n';
        } else if (c == '\\') {
            if (position_ >= text_.size()) break;
            c = text_[position_++];
            switch (c) {
                case 'n':
                    c = '\n';
                    break;
                case 'r':
                    c = '\r';
                    break;
                case 't':
                    c = '\t';
                    break;
                case 'b':
                    c = '\b';
                    break;
                case 'f':
                    c = '\f';
                    break;
                case '(':
                case ')':
                case '\\':
                    break;
                // A backslash before a line break joins the lines: the break is dropped along with
                // the backslash.
                case '\r':
                    if (position_ < text_.size() && text_[position_] == '\n') ++position_;
                    continue;
                case '\n':
                    continue;
                default:
                    // Up to three octal digits are read and the value is cut to 8 bits, so "\777"
                    // gives 511 & 0xff = 255.
                    if (c >= '0' && c <= '7') {
                        int code = c - '0';
                        for (int i = 0; i < 2 && position_ < text_.size(); ++i) {
                            const char d = text_[position_];
                            if (d < '0' || d > '7') break;
                            code = code * 8 + (d - '0');
                            ++position_;
                        }
                        c = static_cast<char>(code & 0xff);
                    }
                    // Any other escaped byte stands for itself; the backslash is dropped.
                    break;
            }
        }
        value += c;
    }
    // Reached with the position at the end of the text, when the balance never returned to zero or
    // the text ended right after a backslash.
    return nullptr;  // unbalanced
}

TPDFObject* Parser::ParseHexString() {
    // The first '>' closes the string. When there is no '>' at all, the rest of the text is
    // consumed and the result is nullptr.
    const std::size_t close = text_.find('>', position_ + 1);
    if (close == std::string_view::npos) {
        position_ = text_.size();
        return nullptr;
    }
    std::string digits;
    for (std::size_t i = position_ + 1; i < close; ++i) {
        const auto c = static_cast<unsigned char>(text_[i]);
        // Bytes that are not hex digits, white space included, are skipped.
        if (HexValue(c) >= 0) digits += static_cast<char>(c);
    }
    // An odd count is padded with a final 0, so "<ABC>" gives the bytes 0xAB and 0xC0.
    if (digits.size() % 2) digits += '0';
    std::string value;
    value.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        value += static_cast<char>(HexValue(static_cast<unsigned char>(digits[i])) * 16 +
                                   HexValue(static_cast<unsigned char>(digits[i + 1])));
    }
    position_ = close + 1;
    return structure_.NewString(value, true);
}

std::string Parser::ReadName() {
    ++position_;  // "/"
    std::string value;
    while (position_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[position_]);
        if (IsWhitespace(c) || IsDelimiter(c)) break;
        // A '#' followed by two hex digits stands for that byte, so "/A#20B" reads as "A B". A '#'
        // without two hex digits is kept as it is.
        if (c == '#' && position_ + 2 < text_.size()) {
            const int high = HexValue(static_cast<unsigned char>(text_[position_ + 1]));
            const int low = HexValue(static_cast<unsigned char>(text_[position_ + 2]));
            if (high >= 0 && low >= 0) {
                value += static_cast<char>(high * 16 + low);
                position_ += 3;
                continue;
            }
        }
        value += static_cast<char>(c);
        ++position_;
    }
    return value;
}

TPDFObject* Parser::ParseName() {
    return structure_.NewName(ReadName());
}

TPDFObject* Parser::ParseArray(int depth) {
    // The check comes before '[' is consumed. ParseObject starts at depth 0, so a maxNesting of 2
    // admits "[[1]]" and rejects "[[[1]]]".
    if (depth >= structure_.limits().maxNesting) {
        tooDeep_ = true;
        return nullptr;
    }
    ++position_;  // "["
    TPDFArray* array = structure_.NewArray();
    while (TPDFObject* item = ParseValue(depth + 1)) array->Append(item);
    if (tooDeep_) return nullptr;
    SkipWhitespace();
    if (position_ < text_.size() && text_[position_] == ']') {
        ++position_;
    } else {
        // Without a ']', the items read so far are still returned, and the position is left on the
        // byte that stopped them.
        damaged_ = true;
    }
    return array;
}

TPDFObject* Parser::ParseDictionary(int depth) {
    if (depth >= structure_.limits().maxNesting) {
        tooDeep_ = true;
        return nullptr;
    }
    position_ += 2;  // "<<"
    TPDFDictionary* dictionary = structure_.NewDictionary();
    for (;;) {
        SkipWhitespace();
        if (position_ >= text_.size()) {
            damaged_ = true;
            break;
        }
        // A lone '>' also ends the dictionary, but marks it damaged and consumes only that byte.
        if (text_[position_] == '>') {
            const bool whole = position_ + 1 < text_.size() && text_[position_ + 1] == '>';
            if (!whole) damaged_ = true;
            position_ += whole ? 2 : 1;
            break;
        }
        if (text_[position_] != '/') {
            // A stray token between entries is dropped; a byte that starts none ends the
            // dictionary.
            damaged_ = true;
            // A byte that starts no value is not consumed; the dictionary ends there with the
            // entries it already holds.
            if (!ParseValue(depth + 1)) break;
            continue;
        }
        std::string key = ReadName();
        TPDFObject* value = ParseValue(depth + 1);
        if (tooDeep_) return nullptr;
        // A key with no value is dropped: in "<< /A >>" the '>' yields no value, so the next pass
        // closes an empty dictionary.
        if (!value) {
            damaged_ = true;
            continue;
        }
        dictionary->SetEntry(structure_.CommonName(key), value);
    }
    if (tooDeep_) return nullptr;
    // The offset just past ">>", or where reading stopped when the dictionary was damaged.
    dictionary->endPosition = position_;
    return dictionary;
}

}  // namespace pdf
