/*
 * Reads XML into a tree of owned elements, each holding its attributes, its own text and its start
 * line. It can also write an element back out, and IsXmlText says whether a string can be written
 * as XML 1.0 text at all. ReadXmlTree keeps a stack of pointers to the elements that are open
 * while the reader walks the tokens.
 */
#include "watermark/xml_tree.h"

#include <QXmlStreamReader>

namespace picadex {

const TXmlElement* TXmlElement::Child(const QString& childName) const {
    for (const TXmlElement& child : children) {
        if (child.name == childName) return &child;
    }
    return nullptr;
}

void TXmlElement::Write(QXmlStreamWriter& writer) const {
    writer.writeStartElement(name);
    writer.writeAttributes(attributes);
    if (!text.isEmpty()) writer.writeCharacters(text);
    for (const TXmlElement& child : children) child.Write(writer);
    writer.writeEndElement();
}

TXmlDocument ReadXmlTree(const QByteArray& bytes) {
    TXmlDocument document;
    QXmlStreamReader reader(bytes);
    // These pointers stay valid because new elements are pushed only onto the children of the
    // innermost open element, so no vector holding an open element grows while that element is
    // open.
    std::vector<TXmlElement*> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Depth beyond kMaxXmlDepth raises a reader error and stops reading, which also bounds
            // the recursion of Write on any tree read here.
            if (static_cast<int>(open.size()) >= kMaxXmlDepth) {
                reader.raiseError(QStringLiteral("elements nested too deeply"));
                break;
            }
            std::vector<TXmlElement>& siblings =
                open.empty() ? document.topLevel : open.back()->children;
            siblings.push_back(
                {reader.name().toString(), reader.attributes(), {}, reader.lineNumber(), {}});
            open.push_back(&siblings.back());
        } else if (token == QXmlStreamReader::EndElement) {
            if (!open.empty()) open.pop_back();
        } else if (token == QXmlStreamReader::Characters && !open.empty()) {
            // Text is appended across pieces, for example text on both sides of a child element,
            // so `text` ends up as all of the element's own character data joined.
            open.back()->text += reader.text();
        }
    }
    if (reader.hasError()) {
        document.error = reader.errorString();
        document.errorLine = reader.lineNumber();
    }
    return document;
}

bool IsXmlText(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Below space, only tab, newline and carriage return are allowed; 0xFFFE and 0xFFFF are
        // excluded by XML 1.0.
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return false;
        if (c == 0xFFFE || c == 0xFFFF) return false;
        // A high surrogate must be followed by a low one, and is then skipped over as a pair; a
        // lone low surrogate fails.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()) return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace picadex
