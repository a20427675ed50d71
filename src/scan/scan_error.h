// The one error of the scanning layer: which device, what was being done, and SANE's reason.
#pragma once

#include <QString>

#include <stdexcept>

namespace picadex::scan {

class TScanError : public std::runtime_error {
  public:
    // "DEVICE: ACTION: REASON"; an empty device leaves its part out.
    TScanError(const QString& device, const QString& action, const QString& reason);

    const QString& device() const { return device_; }
    QString text() const { return QString::fromUtf8(what()); }

  private:
    QString device_;
};

// SANE's own words for a status code.
QString SaneReason(int status);

}  // namespace picadex::scan
