/*
 * Converts file names between the raw bytes the system stores and Qt text without loss.
 * DecodeFileName keeps valid UTF-8 and maps each other byte to a lone surrogate U+DC80..U+DCFF,
 * and EncodeFileName reverses that. OpenFileByName and NameExists hand the encoded bytes straight
 * to the POSIX calls. LocalFileOfUrl recovers such bytes from file URLs, and DisplayFileName
 * escapes raw bytes and control or reordering characters for messages.
 */
#include "imaging/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace picadex::imaging {

namespace {

// Byte 0xFF becomes U+DCFF. Only bytes 0x80..0xFF are ever mapped, because every byte below 0x80
// decodes as itself.
constexpr char16_t kRawByteBase = 0xDC00;

// A unit preceded by a high surrogate is half of a real pair from typed text, so it is written as
// UTF-8 and not taken as a byte.
bool IsRawByte(QStringView name, qsizetype i) {
    const char16_t c = name[i].unicode();
    if (c < 0xDC80 || c > 0xDCFF) return false;
    return i == 0 || !QChar::isHighSurrogate(name[i - 1].unicode());
}

// The length of the UTF-8 sequence at `i`, or 0 when it is not a valid one.
int ValidSequence(QByteArrayView bytes, qsizetype i, char32_t& code) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    int length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and leads from 0xF5 up would
    // pass U+10FFFF. Continuation bytes used as leads (0x80..0xBF) also return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid, so each of its bytes becomes a raw
    // mark.
    if (i + length > bytes.size()) return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = at(i + k);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, encoded surrogates and values past U+10FFFF are refused, because toUtf8 in
    // EncodeFileName would not give the same bytes back.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return 0;
    return length;
}

void AppendEscape(QString& out, char32_t code, bool asByte) {
    if (asByte) {
        out += QStringLiteral("\\x%1").arg(static_cast<uint>(code), 2, 16, QLatin1Char('0'));
    } else {
        out += QStringLiteral("\\u{%1}").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0'));
    }
}

// The Arabic letter mark, the left-to-right and right-to-left marks, the embeddings and overrides,
// and the isolates can show a name in a different order than its characters.
bool ReordersText(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString DecodeFileName(QByteArrayView bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        const int length = ValidSequence(bytes, i, code);
        // An invalid byte is taken alone and decoding resumes at the next byte, so a cut-off
        // three-byte sequence "E2 82" becomes two raw marks.
        if (length == 0) {
            name +=
                QChar(static_cast<char16_t>(kRawByteBase + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        name += QString::fromUcs4(&code, 1);
        i += length;
    }
    return name;
}

QByteArray EncodeFileName(QStringView name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    // Ordinary text between raw marks is converted with toUtf8 in one piece, and each raw mark
    // becomes its single byte (U+DCE9 gives 0xE9).
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsRawByte(name, i)) continue;
        bytes += name.sliced(start, i - start).toUtf8();
        bytes += static_cast<char>(name[i].unicode() - kRawByteBase);
        start = i + 1;
    }
    bytes += name.sliced(start).toUtf8();
    return bytes;
}

bool HasRawBytes(QStringView name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (IsRawByte(name, i)) return true;
    }
    return false;
}

bool OpenFileByName(QFile& file, const QString& name, QString* error) {
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = open(EncodeFileName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Once the open succeeds, AutoCloseHandle makes the QFile close the descriptor. On failure it
    // is closed here so it does not leak.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (error) *error = file.errorString();
        close(fd);
        return false;
    }
    return true;
}

bool NameExists(const QString& name) {
    struct stat info {};
    return stat(EncodeFileName(name).constData(), &info) == 0;
}

QString LocalFileOfUrl(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    const QString decoded = url.toLocalFile();
    // A replacement character means QUrl's decoding lost bytes, and only then is the path decoded
    // again from its percent-encoded form.
    if (!decoded.contains(QChar::ReplacementCharacter)) return decoded;
    // The encoded path keeps the bytes that are not UTF-8 as %XX.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return DecodeFileName(bytes);
}

QString DisplayFileName(QStringView name) {
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (IsRawByte(name, i)) {
            AppendEscape(out, c - kRawByteBase, true);
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscape(out, c, true);
        } else if ((c >= 0x80 && c <= 0x9F) || ReordersText(c)) {
            AppendEscape(out, c, false);
        } else if (QChar::isSurrogate(c) &&
                   !(QChar::isHighSurrogate(c) && i + 1 < name.size() &&
                     QChar::isLowSurrogate(name[i + 1].unicode())) &&
                   !(QChar::isLowSurrogate(c) && i > 0 &&
                     QChar::isHighSurrogate(name[i - 1].unicode()))) {
            AppendEscape(out, c, false);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

}  // namespace picadex::imaging
