// Conversion between property values and the values kept in a QSettings store.
#pragma once

#include <QVariant>

#include <optional>

#include "settings/property_walker.h"

namespace picadex {

// Booleans and enumerations are stored as integers, doubles as "."-separated text, strings as
// text. The value to store for `property` holding `value`; invalid for kinds that are not stored.
QVariant toStoredValue(const TPublishedProperty& property, const QVariant& value);

// The property value that `stored` stands for, or nothing when it cannot be read as the
// property's kind (wrong type, unparsable text, integer out of range, unknown enumeration value).
std::optional<QVariant> fromStoredValue(const TPublishedProperty& property, const QVariant& stored);

}  // namespace picadex
