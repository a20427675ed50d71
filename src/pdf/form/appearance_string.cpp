/*
 * Reads and edits the text operators of a form field's default appearance string by position,
 * without a full content-stream parser. Tokens splits the string into whitespace-separated spans,
 * with each "/" also starting a new span. Every function finds the last "Tf" or colour operator by
 * its text and works on the tokens just before it. Edits splice new text into a copy of the string
 * at token offsets, so the rest of the string keeps its bytes.
 */
#include "pdf/form/appearance_string.h"

#include <cctype>
#include <charconv>

#include "pdf/number_format.h"

namespace pdf {
namespace {

struct TToken {
    std::size_t begin, end;
};

// NUL counts as whitespace here, as in PDF syntax.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Whitespace-separated tokens; a name starts a new token at its "/".
std::vector<TToken> Tokens(std::string_view text) {
    std::vector<TToken> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size()) break;
        // The first character always joins the token, even when it is "/". So "/Helv/F1" splits
        // into "/Helv" and "/F1", and "10/F" splits into "10" and "/F".
        const std::size_t begin = i++;
        while (i < text.size() && !IsSpace(text[i]) && text[i] != '/') ++i;
        tokens.push_back({begin, i});
    }
    return tokens;
}

std::string_view Text(std::string_view text, const TToken& token) {
    return text.substr(token.begin, token.end - token.begin);
}

std::optional<double> Number(std::string_view token) {
    if (token.empty()) return std::nullopt;
    double value = 0;
    const char* first = token.data();
    // from_chars does not accept a leading "+", so it is skipped here.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, token.data() + token.size(), value);
    // The whole token must parse, so "12pt" and a lone "+" give nullopt.
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

// The index of the last token that is `op`, or -1.
long LastOperator(const std::vector<TToken>& tokens, std::string_view text, std::string_view op) {
    // Searches backwards, so the last occurrence wins when an operator repeats.
    for (std::size_t i = tokens.size(); i-- > 0;) {
        if (Text(text, tokens[i]) == op) return static_cast<long>(i);
    }
    return -1;
}

// How many numbers a colour operator takes.
std::size_t Operands(std::string_view op) {
    // rg takes 3 numbers and k takes 4; anything else, meaning g here, takes 1.
    return op == "rg" ? 3 : op == "k" ? 4 : 1;
}

std::string Component(double value) {
    // Three-decimal precision, with a trailing space so the components can be joined directly.
    return FormatNumber(value, 3) + ' ';
}

}  // namespace

TAppearanceString ParseAppearanceString(std::string_view text) {
    TAppearanceString result;
    const std::vector<TToken> tokens = Tokens(text);
    const long tf = LastOperator(tokens, text, "Tf");
    // Font and size come from the two tokens before the last "Tf". A name is kept only if it
    // starts with "/" and has more after it. For example, "/Helv 0 Tf 0 g" gives Helv, size 0 and
    // colour g [0].
    if (tf >= 2) {
        const std::string_view name = Text(text, tokens[static_cast<std::size_t>(tf - 2)]);
        if (name.size() > 1 && name.front() == '/') result.fontName = std::string(name.substr(1));
        result.size = Number(Text(text, tokens[static_cast<std::size_t>(tf - 1)]));
    }
    // Tries rg, then k, then g. The first operator whose last occurrence has enough numeric
    // operands wins, even if another colour operator appears later in the string.
    for (std::string_view op : {"rg", "k", "g"}) {
        const long at = LastOperator(tokens, text, op);
        const std::size_t count = Operands(op);
        // Too few tokens before the operator: it cannot hold its operands, so the next operator is
        // tried.
        if (at < static_cast<long>(count)) continue;
        std::vector<double> numbers;
        for (std::size_t i = static_cast<std::size_t>(at) - count; i < static_cast<std::size_t>(at);
             ++i) {
            const std::optional<double> value = Number(Text(text, tokens[i]));
            if (!value) break;
            numbers.push_back(*value);
        }
        if (numbers.size() != count) continue;
        result.colourOperator = std::string(op);
        result.colour = std::move(numbers);
        break;
    }
    return result;
}

std::string WithTextSize(std::string_view text, double size, std::string_view firstFont,
                         int precision) {
    const std::string number = FormatNumber(size, precision);
    if (text.empty()) return "/" + std::string(firstFont) + " " + number + " Tf 0 0 0 rg";
    const std::vector<TToken> tokens = Tokens(text);
    const long tf = LastOperator(tokens, text, "Tf");
    if (tf < 0) return std::string(text) + " /" + std::string(firstFont) + " " + number + " Tf";
    std::string out(text);
    // The token just before "Tf" is replaced whether or not it is a number; a "Tf" at the very
    // start gets the size inserted before it. With size 9, "/Helv 12 Tf 0 g" becomes "/Helv 9 Tf 0
    // g".
    if (tf >= 1) {
        const TToken& old = tokens[static_cast<std::size_t>(tf - 1)];
        out.replace(old.begin, old.end - old.begin, number);
    } else {
        out.insert(tokens[0].begin, number + " ");
    }
    return out;
}

std::string WithFontName(std::string_view text, std::string_view fontName) {
    const std::string name = "/" + std::string(fontName);
    if (text.empty()) return name + " 0 Tf 0 0 0 rg";
    const std::vector<TToken> tokens = Tokens(text);
    const long tf = LastOperator(tokens, text, "Tf");
    if (tf < 0) return std::string(text) + " " + name + " 0 Tf";
    std::string out(text);
    // The name is replaced only when the token two before "Tf" starts with "/"; tokens are never
    // empty, so front() is always defined.
    if (tf >= 2 && Text(text, tokens[static_cast<std::size_t>(tf - 2)]).front() == '/') {
        const TToken& old = tokens[static_cast<std::size_t>(tf - 2)];
        out.replace(old.begin, old.end - old.begin, name);
    } else {
        // "12 Tf" without a name, or nothing before "Tf": the name goes before the size.
        const TToken& at = tokens[static_cast<std::size_t>(tf >= 1 ? tf - 1 : tf)];
        out.insert(at.begin, name + " " + (tf >= 1 ? "" : "0 "));
    }
    return out;
}

std::string WithColour(std::string_view text, double r, double g, double b,
                       std::string_view firstFont) {
    const std::string colour = Component(r) + Component(g) + Component(b) + "rg";
    if (text.empty()) return "/" + std::string(firstFont) + " 0 Tf " + colour;
    std::string out(text);
    const std::vector<TToken> tokens = Tokens(text);
    for (std::string_view op : {"rg", "k", "g"}) {
        const long at = LastOperator(tokens, text, op);
        if (at < 0) continue;
        // The operator and the numbers right before it go; one space stays in their place.
        std::size_t first = static_cast<std::size_t>(at);
        std::size_t taken = 0;
        while (first > 0 && taken < Operands(op) &&
               Number(Text(text, tokens[first - 1])).has_value()) {
            --first;
            ++taken;
        }
        // The removed span runs from the end of the previous token to the end of the operator. In
        // "/Helv 0 Tf 1 0 0 rg" that is everything after "Tf"; operands at the very start begin
        // the span at 0.
        const std::size_t begin = first > 0 ? tokens[first - 1].end : 0;
        const std::size_t end = tokens[static_cast<std::size_t>(at)].end;
        out.replace(begin, end - begin, " ");
        // Only the first operator found in rg, k, g order is removed; the new rg is always
        // appended at the end.
        break;
    }
    return out + " " + colour;
}

}  // namespace pdf
