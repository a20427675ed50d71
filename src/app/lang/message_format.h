// Fills the "%s" and "%d" placeholders of message texts, safely for texts written by translators.
#pragma once

#include <QString>
#include <QStringView>

#include <concepts>
#include <initializer_list>
#include <span>
#include <variant>

namespace picadex {

// One value for a placeholder: text or a whole number.
class FormatArg {
  public:
    FormatArg(const QString& text) : value_(text) {}
    FormatArg(QStringView text) : value_(text.toString()) {}
    FormatArg(const char* utf8) : value_(QString::fromUtf8(utf8)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T number)
        : value_(static_cast<qint64>(number)) {}

    // The value as text (a number in decimal).
    QString text() const;
    const std::variant<QString, qint64>& value() const { return value_; }

  private:
    std::variant<QString, qint64> value_;
};

// No message is longer than this once filled: the rest is cut off and "…" marks the cut, so a
// translation such as "%0:999s" written a million times cannot fill the memory.
inline constexpr qsizetype kMaxMessageLength = 64 * 1024;

// Fills `pattern` the way the message texts expect: "%s" takes the next argument as text, "%d"
// (also "%u") as a decimal number, "%%" is a percent sign. A directive may name its argument
// ("%1:s", 0-based; later directives go on from there), align left ("-"), give a width and a
// precision ("%5.2d" pads with zeros to two digits, "%.3s" keeps three characters). Anything that
// is not such a directive, or names an argument that is not there, stays as written, so a
// faulty translation shows its fault instead of stopping the program.
QString FormatMessage(QStringView pattern, std::initializer_list<FormatArg> args);
QString FormatMessage(QStringView pattern, std::span<const FormatArg> args);

// The kinds of argument a pattern takes, in argument order: "s" text, "d" number, "?" an argument
// that no directive uses. "Copy %s to %s (%d%%)" gives "ssd". Translations must keep it.
QString PlaceholderSignature(QStringView pattern);

}  // namespace picadex
