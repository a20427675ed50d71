// The producer text the engine writes into the documents it makes or changes.
#pragma once

namespace pdf {

inline constexpr const char* kProducer = "Picadex PDF engine";

}  // namespace pdf
