// Reading and setting a SANE device's options by their well-known names.
#pragma once

#include <sane/sane.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace picadex::scan {

struct TSaneOption {
    SANE_Int index = 0;
    const SANE_Option_Descriptor* descriptor = nullptr;
    bool usable() const;  // active and settable by software
};

class TSaneOptions {
  public:
    TSaneOptions(SANE_Handle handle, const QString& device) : handle_(handle), device_(device) {}

    std::optional<TSaneOption> find(const char* name) const;
    // Throw TScanError naming the device and the option.
    double number(const TSaneOption& option) const;
    QString text(const TSaneOption& option) const;
    // The value the device took, which may differ from the one asked for.
    double setNumber(const TSaneOption& option, double value) const;
    void setText(const TSaneOption& option, const QString& value) const;
    void setBool(const TSaneOption& option, bool value) const;

    // The strings of a string-list constraint.
    static QStringList choices(const TSaneOption& option);
    // The values of a word-list constraint, or nothing.
    static std::vector<double> listed(const TSaneOption& option);
    // The range of a range constraint, or nothing.
    struct TRange {
        double min = 0;
        double max = 0;
        double quant = 0;
    };
    static std::optional<TRange> range(const TSaneOption& option);
    // The allowed value nearest to `value`.
    static double nearest(const TSaneOption& option, double value);

  private:
    void control(const TSaneOption& option, SANE_Action action, void* value) const;

    SANE_Handle handle_;
    QString device_;
};

}  // namespace picadex::scan
