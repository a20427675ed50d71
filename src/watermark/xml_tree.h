// A small element tree read from XML whole, with the line of each element, for the watermark
// file's entries (kept verbatim for kinds this version does not draw).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>

#include <optional>
#include <vector>

namespace picadex {

struct TXmlElement {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;  // the element's own character data
    qint64 line = 0;
    std::vector<TXmlElement> children;

    // The first child named `name` (exactly), nullptr when there is none.
    const TXmlElement* Child(const QString& name) const;
    // Writes the element back as it was read.
    void Write(QXmlStreamWriter& writer) const;
};

struct TXmlDocument {
    std::vector<TXmlElement> topLevel;  // the document element (XML allows only one)
    QString error;                      // empty when the bytes were read whole
    qint64 errorLine = 0;
};

// Nesting beyond this is refused rather than followed.
inline constexpr int kMaxXmlDepth = 64;

TXmlDocument ReadXmlTree(const QByteArray& bytes);

// True when `text` holds only characters XML 1.0 can carry.
bool IsXmlText(QStringView text);

}  // namespace picadex
