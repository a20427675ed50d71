// The numbered message texts of the program, from the "Strings" section of a language file.
#pragma once

#include "app/lang/ini_file.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace picadex {

// Texts are numbered 0 to kMessageCount - 1.
inline constexpr int kMessageCount = 351;

// Turns the file's line-break mark "||" into a line break. Qt's message boxes, labels and tool
// tips break lines at a plain "\n" on every platform, so that is what the mark becomes.
QString ExpandLineBreaks(QStringView text);

class MessageTable {
  public:
    // The text numbered `n`; empty for a number outside the table.
    QString text(int n) const;
    void setText(int n, const QString& text);

    // Takes the non-empty values of the section "Strings" (keys "0" to "350"; a later line wins,
    // and an empty value keeps what the table had). A translated text whose placeholders differ
    // from the text it replaces is refused, so a "%s" can never meet a number it does not
    // expect; each refusal and every unknown key adds a line to `warnings`.
    void overrideFrom(const IniFile& file, QStringList* warnings = nullptr);

    // The English texts compiled into the program: what any text a language file leaves out
    // falls back to.
    static const MessageTable& builtInEnglish();

  private:
    std::array<QString, kMessageCount> texts_;
};

}  // namespace picadex
