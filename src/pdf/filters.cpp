/*
 * Decodes the standard non-image PDF stream filters and encodes Flate. DecodeStreamData reads
 * Filter and DecodeParms from a stream dictionary and runs each named filter in turn on the
 * previous filter's output. The predictor is applied after Flate and LZW. The first filter it does
 * not know ends the chain and returns the bytes decoded so far, and each step's output is held to
 * limits.maxDecodedBytes.
 */
#include "pdf/filters.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pdf/image/lzw_decompressor.h"
#include "pdf/objects.h"
#include "pdf/png_rows.h"

namespace pdf {

std::optional<std::string> FlateEncode(std::string_view bytes) {
    // compressBound gives the largest size compression can produce, so one call suffices; the
    // string is cut to the real size afterwards.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    const int status = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                                 reinterpret_cast<const Bytef*>(bytes.data()),
                                 static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    if (status != Z_OK) return std::nullopt;
    out.resize(size);
    return out;
}

// Inflates in 64 KiB steps and fails before the output would pass maxBytes. A buffer error, or no
// output once all input is used, ends the loop with what was produced, so truncated data is
// returned as far as it goes. Bytes after the end of the compressed data are ignored, and other
// zlib errors give nullopt.
std::optional<std::string> FlateDecode(std::string_view bytes, std::size_t maxBytes) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    std::string out;
    char buffer[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    bool ok = true;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - stream.avail_out;
        if (out.size() + produced > maxBytes) {
            ok = false;
            break;
        }
        out.append(buffer, produced);
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && produced == 0))
            break;
        if (status != Z_OK && status != Z_STREAM_END) {
            ok = false;
            break;
        }
    }
    inflateEnd(&stream);
    if (!ok) return std::nullopt;
    return out;
}

std::optional<std::string> ApplyPredictor(std::string data, const PredictorParams& p) {
    // Predictor 1 means none. Any other value needs 1 to 64 colours, 1 to 2^24 columns and 1, 2,
    // 4, 8 or 16 bits per component.
    if (p.predictor == 1) return data;
    if (p.colors < 1 || p.colors > 64 || p.columns < 1 || p.columns > (1 << 24))
        return std::nullopt;
    if (p.bitsPerComponent != 1 && p.bitsPerComponent != 2 && p.bitsPerComponent != 4 &&
        p.bitsPerComponent != 8 && p.bitsPerComponent != 16) {
        return std::nullopt;
    }
    // Example: 3 colours at 8 bits over 100 columns give 24 bits per pixel, 300-byte rows and 3
    // bytes per pixel. 1 colour at 1 bit over 10 columns gives 2-byte rows, and pixelBytes never
    // drops below 1.
    const std::uint64_t bitsPerPixel = std::uint64_t(p.colors) * std::uint64_t(p.bitsPerComponent);
    const std::uint64_t rowBytes64 = (bitsPerPixel * std::uint64_t(p.columns) + 7) / 8;
    if (rowBytes64 > (std::uint64_t{1} << 31)) return std::nullopt;
    const std::size_t rowBytes = static_cast<std::size_t>(rowBytes64);
    const std::size_t pixelBytes =
        static_cast<std::size_t>(std::max<std::uint64_t>(1, (bitsPerPixel + 7) / 8));

    if (p.predictor == 2) {
        // TIFF horizontal differencing, for whole-byte samples; other depths stay as they are.
        if (p.bitsPerComponent != 8 && p.bitsPerComponent != 16) return data;
        auto* bytes = reinterpret_cast<unsigned char*>(data.data());
        // Only whole rows are undone; a trailing partial row is left as it is.
        const std::size_t rows = data.size() / rowBytes;
        for (std::size_t r = 0; r < rows; ++r) {
            unsigned char* row = bytes + r * rowBytes;
            if (p.bitsPerComponent == 8) {
                for (std::size_t i = pixelBytes; i < rowBytes; ++i) {
                    row[i] = static_cast<unsigned char>(row[i] + row[i - pixelBytes]);
                }
            } else {
                for (std::size_t i = pixelBytes; i + 1 < rowBytes; i += 2) {
                    // 16-bit samples are big-endian, and their sum wraps modulo 65536.
                    const unsigned sum = ((row[i] << 8) | row[i + 1]) +
                                         ((row[i - pixelBytes] << 8) | row[i - pixelBytes + 1]);
                    row[i] = static_cast<unsigned char>(sum >> 8);
                    row[i + 1] = static_cast<unsigned char>(sum);
                }
            }
        }
        return data;
    }
    // Values 3 to 9 are not predictors and pass through unchanged.
    if (p.predictor < 10) return data;

    // PNG row filters: each row starts with its filter type byte; a short last row is decoded
    // as far as it goes, and unknown types leave their row as it is.
    const std::size_t stride = rowBytes + 1;
    // Rows are rounded up and the buffer zero-padded so the short last row can be unfiltered; only
    // bytes that came from the input are copied back. Example: 4-byte rows and 13 bytes give a
    // stride of 5 and 3 rows, with 2 bytes taken from the last row.
    const std::size_t rows = (data.size() + stride - 1) / stride;
    std::string padded = std::move(data);
    const std::size_t available = padded.size();
    padded.resize(rows * stride, '\0');
    UnfilterPngRows(reinterpret_cast<std::uint8_t*>(padded.data()), rows, rowBytes,
                    static_cast<std::uint32_t>(pixelBytes), false);
    std::string out;
    out.reserve(available);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t begin = r * stride + 1;
        if (begin >= available) break;
        out.append(padded, begin, std::min(rowBytes, available - begin));
    }
    return out;
}

// Each five characters from ! to u make one 32-bit group, written as four bytes with the most
// significant first. Whitespace is skipped, and z alone stands for four zero bytes.
std::optional<std::string> Ascii85Decode(std::string_view bytes) {
    std::string out;
    std::uint32_t tuple = 0;
    int count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '~') break;  // "~>" ends the data
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0) continue;
        // A z inside a group is not accepted here; it falls through to the range check and fails.
        if (c == 'z' && count == 0) {
            out.append(4, '\0');
            continue;
        }
        if (c < '!' || c > 'u') return std::nullopt;
        tuple = tuple * 85 + (c - '!');
        if (++count == 5) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out += static_cast<char>((tuple >> shift) & 0xff);
            tuple = 0;
            count = 0;
        }
    }
    // A final group of one character carries no byte. A longer group is padded with u and gives
    // one byte fewer than its characters, so three characters give two bytes.
    if (count == 1) return std::nullopt;
    if (count > 1) {
        for (int i = count; i < 5; ++i) tuple = tuple * 85 + 84;
        for (int i = 0; i < count - 1; ++i)
            out += static_cast<char>((tuple >> (24 - 8 * i)) & 0xff);
    }
    return out;
}

// Two digits make one byte; whitespace is skipped and any other character fails.
std::optional<std::string> AsciiHexDecode(std::string_view bytes) {
    std::string out;
    int high = -1;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '>') break;
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0)
            continue;
        else
            return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            out += static_cast<char>(high * 16 + value);
            high = -1;
        }
    }
    // An odd last digit counts as if followed by 0, so "A" gives 0xA0.
    if (high >= 0) out += static_cast<char>(high * 16);
    return out;
}

// A length byte of 0 to 127 copies the next length + 1 bytes, clipped to what remains. A length of
// 129 to 255 repeats the next byte 257 - length times, so 0xFE gives three copies, and 128 ends
// the data. The limit is checked after each run.
std::optional<std::string> RunLengthDecode(std::string_view bytes, std::size_t maxBytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto length = static_cast<unsigned char>(bytes[i++]);
        if (length == 128) break;
        if (length < 128) {
            const std::size_t n = std::min<std::size_t>(length + 1u, bytes.size() - i);
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            // A repeat length with no byte after it ends decoding.
            if (i >= bytes.size()) break;
            out.append(257u - length, bytes[i++]);
        }
        if (out.size() > maxBytes) return std::nullopt;
    }
    return out;
}

std::optional<std::string> LzwDecode(std::string_view bytes, bool earlyChange,
                                     std::size_t maxBytes) {
    // PDF's LZW is TIFF's (MSB first, 9 to 12 bits), with EarlyChange chosen by the stream; a
    // full table goes on without new entries, as readers do.
    TPDFLZWDecompressor::Settings settings = TPDFLZWDecompressor::Tiff();
    settings.earlyChange = earlyChange;
    settings.stopWhenFull = false;
    try {
        // Decoding is capped one byte above maxBytes, so output over the limit is detected and
        // refused.
        const std::vector<std::uint8_t> decoded = TPDFLZWDecompressor(settings).Decode(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
            std::uint64_t{maxBytes} + 1);
        if (decoded.size() > maxBytes) return std::nullopt;
        return std::string(decoded.begin(), decoded.end());
    } catch (const std::exception&) {
        return std::nullopt;  // a code the table cannot hold, or no memory
    }
}

namespace {

PredictorParams ReadPredictorParams(const TPDFDictionary* parms) {
    PredictorParams params;
    if (!parms) return params;
    // Values are clamped to -1 through 2^30 before becoming int, so the range checks in
    // ApplyPredictor see them without overflow.
    auto clampInt = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, -1, 1 << 30));
    };
    params.predictor = clampInt(parms->GetInteger("Predictor", 1));
    params.colors = clampInt(parms->GetInteger("Colors", 1));
    params.bitsPerComponent = clampInt(parms->GetInteger("BitsPerComponent", 8));
    params.columns = clampInt(parms->GetInteger("Columns", 1));
    return params;
}

}  // namespace

std::optional<std::string> DecodeStreamData(std::string_view data, const TPDFDictionary& dictionary,
                                            const Limits& limits) {
    // Filter may be one name or an array, and an array item that is not a name fails the whole
    // decode. With no filter, a copy of the data is returned.
    std::vector<std::string> filters;
    TPDFObject* filter = dictionary.GetValue("Filter");
    if (TPDFName* name = AsName(filter)) {
        filters.push_back(name->value);
    } else if (TPDFArray* array = AsArray(filter)) {
        for (std::size_t i = 0; i < array->Count(); ++i) {
            TPDFName* item = AsName(array->ResolvedItem(i));
            if (!item) return std::nullopt;
            filters.push_back(item->value);
        }
    }
    if (filters.empty()) return std::string(data);

    TPDFObject* parmsObject = dictionary.GetValue("DecodeParms");
    // DP is the abbreviated key. A single parameter dictionary belongs to the first filter only,
    // while an array gives one per filter, by position.
    if (!parmsObject) parmsObject = dictionary.GetValue("DP");
    auto parmsFor = [&](std::size_t index) -> const TPDFDictionary* {
        if (TPDFDictionary* single = AsDictionary(parmsObject))
            return index == 0 ? single : nullptr;
        if (TPDFArray* list = AsArray(parmsObject)) return AsDictionary(list->ResolvedItem(index));
        return nullptr;
    };

    std::string current(data);
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const std::string& name = filters[i];
        const TPDFDictionary* parms = parmsFor(i);
        std::optional<std::string> next;
        if (name == "FlateDecode" || name == "Fl") {
            next = FlateDecode(current, limits.maxDecodedBytes);
            if (next && parms) next = ApplyPredictor(std::move(*next), ReadPredictorParams(parms));
        } else if (name == "LZWDecode" || name == "LZW") {
            // EarlyChange defaults to 1, and any other value turns it off.
            const bool early = !parms || parms->GetInteger("EarlyChange", 1) == 1;
            next = LzwDecode(current, early, limits.maxDecodedBytes);
            if (next && parms) next = ApplyPredictor(std::move(*next), ReadPredictorParams(parms));
        } else if (name == "ASCII85Decode" || name == "A85") {
            next = Ascii85Decode(current);
        } else if (name == "ASCIIHexDecode" || name == "AHx") {
            next = AsciiHexDecode(current);
        } else if (name == "RunLengthDecode" || name == "RL") {
            next = RunLengthDecode(current, limits.maxDecodedBytes);
        } else {
            return current;  // an image filter: the consumer decodes the rest
        }
        // The size check after each step also covers the ASCII decoders, which have no limit of
        // their own.
        if (!next || next->size() > limits.maxDecodedBytes) return std::nullopt;
        current = std::move(*next);
    }
    return current;
}

}  // namespace pdf
