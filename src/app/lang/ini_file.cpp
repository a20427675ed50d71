/*
 * Parses INI text into sections kept in file order, plus a hash from each case-folded name to its
 * section's position. Parsing opens an unnamed section for lines before any header and drops it
 * afterwards if it stayed empty, rebuilding the index. load reads the bytes within a size limit,
 * fromBytes decodes them, and section and value look names up through the index.
 */
#include "app/lang/ini_file.h"

#include "app/lang/text_decoding.h"

#include <QFile>

namespace picadex {

namespace {

// Section names are compared without regard to case.
QString SectionKey(QStringView name) {
    // Case folding rather than lowercasing, so caseless matching follows Unicode rules.
    return name.toString().toCaseFolded();
}

}  // namespace

IniFile IniFile::parse(QStringView text) {
    IniFile file;
    std::vector<IniSection>& sections = file.sections_;
    sections.push_back(IniSection{});
    file.index_.insert(QString(), 0);
    std::size_t current = 0;
    int lineNumber = 0;
    qsizetype pos = 0;
    // Using <= lets a last line without a terminator be read. A text ending in a line break yields
    // one extra empty line, which is skipped.
    while (pos <= text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
        const QStringView line = text.sliced(pos, end - pos).trimmed();
        ++lineNumber;
        // CR LF, LF and a lone CR all end a line.
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() &&
            text[end + 1] == u'\n') {
            ++end;
        }
        // For CR LF, end already sits on the LF, so both characters are consumed and count as one
        // line.
        pos = end + 1;

        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // A header without "]" takes the rest of the line as its name, so "[Main" opens
            // "Main"; text after "]" is ignored.
            qsizetype close = line.indexOf(u']');
            if (close < 0) close = line.size();
            const QString name = line.sliced(1, close - 1).trimmed().toString();
            const QString key = SectionKey(name);
            const auto found = file.index_.constFind(key);
            // A repeated header switches back to the earlier section, so its later entries are
            // appended there.
            if (found != file.index_.constEnd()) {
                current = found.value();
            } else {
                current = sections.size();
                file.index_.insert(key, current);
                sections.push_back(IniSection{name, {}});
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) continue;
        const QString key = line.first(equals).trimmed().toString();
        if (key.isEmpty()) continue;
        // Example: "Caption = Open " gives key "Caption" and value "Open"; "a=b=c" gives key "a"
        // and value "b=c".
        sections[current].entries.push_back(
            IniEntry{key, line.sliced(equals + 1).trimmed().toString(), lineNumber});
    }
    // Removing the unnamed section shifts every position down by one, so the index is rebuilt from
    // scratch.
    if (sections.front().entries.empty() && sections.front().name.isEmpty()) {
        sections.erase(sections.begin());
        file.index_.clear();
        for (std::size_t i = 0; i < sections.size(); ++i) {
            file.index_.insert(SectionKey(sections[i].name), i);
        }
    }
    return file;
}

IniFile IniFile::fromBytes(QByteArrayView bytes) {
    return parse(DecodeTextFile(bytes));
}

std::optional<IniFile> IniFile::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Read one byte past the limit so an oversized file is recognised without reading it all.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        if (error) *error = QStringLiteral("%1: the file is too large").arg(path);
        return std::nullopt;
    }
    // A read error after a partial read is reported rather than parsing a truncated file.
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return fromBytes(bytes);
}

const IniSection* IniFile::section(QStringView name) const {
    const auto found = index_.constFind(SectionKey(name));
    // The pointer refers into this IniFile's own sections.
    return found == index_.constEnd() ? nullptr : &sections_[found.value()];
}

std::optional<QString> IniFile::value(QStringView sectionName, QStringView key) const {
    const IniSection* found = section(sectionName);
    if (!found) return std::nullopt;
    // Scans backwards so the key's last line wins.
    for (auto it = found->entries.rbegin(); it != found->entries.rend(); ++it) {
        if (it->key.compare(key, Qt::CaseInsensitive) == 0) return it->value;
    }
    return std::nullopt;
}

QString UnquoteValue(QStringView value) {
    // Both ends must be quotes, so a lone quote stays as it is and a value of two quotes becomes
    // empty.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
        return value.sliced(1, value.size() - 2).toString();
    }
    return value.toString();
}

}  // namespace picadex
