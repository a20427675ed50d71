// Stream filters: Flate both ways, and the decoders for the standard non-image filters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/limits.h"

namespace pdf {

class TPDFDictionary;

// zlib format at the default level, the whole input in one call; nullopt on failure.
std::optional<std::string> FlateEncode(std::string_view bytes);
// Inflates zlib data; output beyond `maxBytes` or corrupt data is a failure. Data that simply
// stops early (a truncated stream) gives what was decoded.
std::optional<std::string> FlateDecode(std::string_view bytes, std::size_t maxBytes);

struct PredictorParams {
    int predictor = 1;
    int colors = 1;
    int bitsPerComponent = 8;
    int columns = 1;
};
// Undoes a TIFF (2) or PNG (10 and above) predictor; nullopt when the parameters are invalid.
std::optional<std::string> ApplyPredictor(std::string data, const PredictorParams& params);

std::optional<std::string> Ascii85Decode(std::string_view bytes);
std::optional<std::string> AsciiHexDecode(std::string_view bytes);
std::optional<std::string> RunLengthDecode(std::string_view bytes, std::size_t maxBytes);
std::optional<std::string> LzwDecode(std::string_view bytes, bool earlyChange,
                                     std::size_t maxBytes);

// Applies the "Filter" chain of a stream dictionary with its "DecodeParms" (or "DP"). Decoding
// stops, successfully, at the first filter the engine leaves to the consumer (image filters).
std::optional<std::string> DecodeStreamData(std::string_view data, const TPDFDictionary& dictionary,
                                            const Limits& limits);

}  // namespace pdf
