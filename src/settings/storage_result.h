// Outcome of loading or saving a settings object.
#pragma once

#include <QString>
#include <QStringList>

namespace picadex {

struct TStorageResult {
    bool ok = true;
    QString error;         // why the store could not be read or written
    QStringList skipped;   // stored values that could not be read as their property's kind
    QStringList adjusted;  // stored values brought inside their limits

    explicit operator bool() const { return ok; }
};

}  // namespace picadex
