// A small INI reader that keeps every line in file order (QSettings reorders keys and gives
// commas and backslashes meanings that hand-written language files do not expect).
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace picadex {

struct IniEntry {
    QString key;    // trimmed, as written
    QString value;  // trimmed, as written (quotes and escapes are left to the reader of the value)
    int line = 0;   // 1-based line number, for messages
};

struct IniSection {
    QString name;
    std::vector<IniEntry> entries;  // file order; a key may repeat
};

class IniFile {
  public:
    // Language files are a few hundred lines; anything far larger is not one.
    static constexpr qsizetype kMaxFileBytes = 16 * 1024 * 1024;

    // Parses text: "[name]" starts a section, "key=value" adds an entry (split at the first "="),
    // lines starting with ";" or "#" are comments, anything else is ignored. Lines before the
    // first section belong to a section with an empty name. Sections that appear twice (names
    // compared without regard to case, as the format has always done) are read as one.
    static IniFile parse(QStringView text);
    // Decodes the bytes (see DecodeTextFile) and parses them.
    static IniFile fromBytes(QByteArrayView bytes);
    // Reads a file; nothing and a message in `error` when it cannot be read or is too large.
    static std::optional<IniFile> load(const QString& path, QString* error = nullptr);

    const std::vector<IniSection>& sections() const { return sections_; }
    // The section of that name (case-insensitive), or null.
    const IniSection* section(QStringView name) const;
    // The value of the key's last line in the section (keys compared without regard to case):
    // a later line overrides an earlier one, as everywhere in these files.
    std::optional<QString> value(QStringView sectionName, QStringView key) const;

  private:
    std::vector<IniSection> sections_;
    // Case-folded section name -> position in sections_: a file with many sections still
    // loads in linear time.
    QHash<QString, std::size_t> index_;
};

// A value enclosed in one pair of double quotes loses them: the way INI files keep blanks at the
// ends of a value, which trimming would otherwise drop.
QString UnquoteValue(QStringView value);

}  // namespace picadex
