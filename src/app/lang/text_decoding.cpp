/*
 * Decodes the bytes of a text file. A byte-order mark is checked for first. Without a UTF-16 mark,
 * the bytes are decoded as strict UTF-8, with a fallback to Windows-1252, which accepts any byte
 * sequence.
 */
#include "app/lang/text_decoding.h"

#include <QStringDecoder>

#include <array>

namespace picadex {

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool StartsWith(QByteArrayView bytes, std::initializer_list<unsigned char> prefix) {
    if (bytes.size() < static_cast<qsizetype>(prefix.size())) return false;
    qsizetype i = 0;
    for (unsigned char c : prefix) {
        if (static_cast<unsigned char>(bytes[i++]) != c) return false;
    }
    return true;
}

QString DecodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, bool* ok) {
    // Stateless decoding makes each call start fresh, so hasError reports only the invalid
    // sequences met in this input.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (ok) *ok = !decoder.hasError();
    return text;
}

}  // namespace

QString DecodeWindows1252(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        // Only the 32 bytes from 0x80 to 0x9F need the table; every other byte value is its own
        // code point.
        text.append(c >= 0x80 && c < 0xA0 ? QChar(kHighControls[c - 0x80]) : QChar(c));
    }
    return text;
}

QString DecodeTextFile(QByteArrayView bytes) {
    if (StartsWith(bytes, {0xFF, 0xFE})) {
        return DecodeWith(QStringConverter::Utf16LE, bytes.sliced(2), nullptr);
    }
    if (StartsWith(bytes, {0xFE, 0xFF})) {
        return DecodeWith(QStringConverter::Utf16BE, bytes.sliced(2), nullptr);
    }
    // Dropping the UTF-8 mark before validation keeps it out of the text; when the rest is
    // invalid, the Windows-1252 fallback also sees the bytes without the mark.
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) bytes = bytes.sliced(3);
    bool valid = false;
    QString text = DecodeWith(QStringConverter::Utf8, bytes, &valid);
    return valid ? text : DecodeWindows1252(bytes);
}

}  // namespace picadex
