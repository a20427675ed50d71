// TVXMacro: name patterns such as "{#:000}_{basename}" expanded with their macros.
#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace picadex {

class TVXMacro {
  public:
    TVXMacro();

    // Registers or replaces a macro; names compare without regard to case.
    void Add(const QString& name, const QString& value);
    // The numbered macros prefix + w × "0" / "A" / "B" / "R" / "M" + suffix for w = 1..width.
    void AddNumber(const QString& prefix, const QString& suffix, int largestWidth,
                   long long number);
    // Replaces every macro name in `text` (without regard to case) by its value; "%date%" and
    // "%time%" become the current date and time in the system's short formats.
    QString Expand(const QString& text) const;

    QString filter;  // when set, only names containing it are registered

  private:
    std::vector<std::pair<QString, QString>> entries_;
};

// Upper-case letters for a number: 1 -> A, 26 -> Z, 27 -> AA, 53 -> AAA.
QString NumberAsLetters(long long number);
// Upper-case Roman numerals by greedy subtraction.
QString NumberAsRoman(long long number);

// The file name a pattern gives for a document number and base name. Values that come from
// outside the pattern (the base name, the date and the time) cannot add folders: "/" and the
// characters a file name cannot hold become "_".
QString ExpandNamePattern(const QString& pattern, const QString& baseName, long long number);

// Characters a file name cannot hold (on any system the files may travel to) replaced by "_".
QString CleanFileNamePart(QString text);

}  // namespace picadex
