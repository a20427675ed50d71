// Text access for screen readers: a conversion setting kept beside the conversion settings' own
// values, in their group of the same store.
#pragma once

#include "settings/storage_result.h"

namespace picadex {

class TImagetoPdfSettings;

// Name of the stored value; it sits next to the security values "sc...".
inline constexpr const char* kTextAccessValueName = "scaccessible";

// The stored choice; false when none is stored or the value cannot be read.
bool LoadTextAccess(const TImagetoPdfSettings& settings);
// Stores the choice as the integer 0 or 1, as every Boolean setting is stored.
TStorageResult SaveTextAccess(const TImagetoPdfSettings& settings, bool allowed);

}  // namespace picadex
