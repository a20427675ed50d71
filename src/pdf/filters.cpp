#include "pdf/filters.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pdf/objects.h"

namespace pdf {

std::optional<std::string> FlateEncode(std::string_view bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    const int status = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                                 reinterpret_cast<const Bytef*>(bytes.data()),
                                 static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    if (status != Z_OK) return std::nullopt;
    out.resize(size);
    return out;
}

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

namespace {

unsigned char Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    if (pb <= pc) return static_cast<unsigned char>(b);
    return static_cast<unsigned char>(c);
}

}  // namespace

std::optional<std::string> ApplyPredictor(std::string data, const PredictorParams& p) {
    if (p.predictor == 1) return data;
    if (p.colors < 1 || p.colors > 64 || p.columns < 1 || p.columns > (1 << 24))
        return std::nullopt;
    if (p.bitsPerComponent != 1 && p.bitsPerComponent != 2 && p.bitsPerComponent != 4 &&
        p.bitsPerComponent != 8 && p.bitsPerComponent != 16) {
        return std::nullopt;
    }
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
        const std::size_t rows = data.size() / rowBytes;
        for (std::size_t r = 0; r < rows; ++r) {
            unsigned char* row = bytes + r * rowBytes;
            if (p.bitsPerComponent == 8) {
                for (std::size_t i = pixelBytes; i < rowBytes; ++i) {
                    row[i] = static_cast<unsigned char>(row[i] + row[i - pixelBytes]);
                }
            } else {
                for (std::size_t i = pixelBytes; i + 1 < rowBytes; i += 2) {
                    const unsigned sum = ((row[i] << 8) | row[i + 1]) +
                                         ((row[i - pixelBytes] << 8) | row[i - pixelBytes + 1]);
                    row[i] = static_cast<unsigned char>(sum >> 8);
                    row[i + 1] = static_cast<unsigned char>(sum);
                }
            }
        }
        return data;
    }
    if (p.predictor < 10) return data;

    // PNG row filters: each row starts with its filter type byte.
    std::string out;
    out.reserve(data.size());
    std::vector<unsigned char> previous(rowBytes, 0), current(rowBytes, 0);
    std::size_t position = 0;
    while (position < data.size()) {
        const auto type = static_cast<unsigned char>(data[position++]);
        const std::size_t available = std::min(rowBytes, data.size() - position);
        std::fill(current.begin(), current.end(), 0);
        for (std::size_t i = 0; i < available; ++i)
            current[i] = static_cast<unsigned char>(data[position + i]);
        position += available;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= pixelBytes ? current[i - pixelBytes] : 0;
            const int up = previous[i];
            const int upLeft = i >= pixelBytes ? previous[i - pixelBytes] : 0;
            switch (type) {
                case 1:
                    current[i] = static_cast<unsigned char>(current[i] + left);
                    break;
                case 2:
                    current[i] = static_cast<unsigned char>(current[i] + up);
                    break;
                case 3:
                    current[i] = static_cast<unsigned char>(current[i] + (left + up) / 2);
                    break;
                case 4:
                    current[i] = static_cast<unsigned char>(current[i] + Paeth(left, up, upLeft));
                    break;
                default:
                    break;  // 0, and unknown types copy the row unchanged
            }
        }
        out.append(reinterpret_cast<const char*>(current.data()), available);
        previous = current;
    }
    return out;
}

std::optional<std::string> Ascii85Decode(std::string_view bytes) {
    std::string out;
    std::uint32_t tuple = 0;
    int count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '~') break;  // "~>" ends the data
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0) continue;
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
    if (count == 1) return std::nullopt;
    if (count > 1) {
        for (int i = count; i < 5; ++i) tuple = tuple * 85 + 84;
        for (int i = 0; i < count - 1; ++i)
            out += static_cast<char>((tuple >> (24 - 8 * i)) & 0xff);
    }
    return out;
}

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
    if (high >= 0) out += static_cast<char>(high * 16);
    return out;
}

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
            if (i >= bytes.size()) break;
            out.append(257u - length, bytes[i++]);
        }
        if (out.size() > maxBytes) return std::nullopt;
    }
    return out;
}

std::optional<std::string> LzwDecode(std::string_view bytes, bool earlyChange,
                                     std::size_t maxBytes) {
    // Table entries as (prefix index, last byte, length) so no entry copies its whole string.
    struct Entry {
        int prefix;
        unsigned char byte;
        int length;
    };
    std::vector<Entry> table;
    table.reserve(4096);
    auto resetTable = [&] {
        table.clear();
        for (int i = 0; i < 256; ++i) table.push_back({-1, static_cast<unsigned char>(i), 1});
        table.push_back({-1, 0, 0});  // 256 clear
        table.push_back({-1, 0, 0});  // 257 end of data
    };
    resetTable();
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0, codeLength = 9, previous = -1;
    std::size_t position = 0;
    std::string scratch;
    auto emit = [&](int code) {
        scratch.resize(static_cast<std::size_t>(table[static_cast<std::size_t>(code)].length));
        for (int c = code, i = table[static_cast<std::size_t>(code)].length - 1; c >= 0 && i >= 0;
             --i) {
            scratch[static_cast<std::size_t>(i)] =
                static_cast<char>(table[static_cast<std::size_t>(c)].byte);
            c = table[static_cast<std::size_t>(c)].prefix;
        }
        out += scratch;
    };
    for (;;) {
        while (bits < codeLength && position < bytes.size()) {
            buffer = (buffer << 8) | static_cast<unsigned char>(bytes[position++]);
            bits += 8;
        }
        if (bits < codeLength) break;
        const int code =
            static_cast<int>((buffer >> (bits - codeLength)) & ((1u << codeLength) - 1));
        bits -= codeLength;
        if (code == 256) {
            resetTable();
            codeLength = 9;
            previous = -1;
            continue;
        }
        if (code == 257) break;
        const int size = static_cast<int>(table.size());
        if (previous < 0) {
            if (code > 255) return std::nullopt;
            emit(code);
        } else if (code < size) {
            emit(code);
            if (size < 4096) {
                int first = code;
                while (table[static_cast<std::size_t>(first)].prefix >= 0)
                    first = table[static_cast<std::size_t>(first)].prefix;
                table.push_back({previous, table[static_cast<std::size_t>(first)].byte,
                                 table[static_cast<std::size_t>(previous)].length + 1});
            }
        } else if (code == size && size < 4096) {
            int first = previous;
            while (table[static_cast<std::size_t>(first)].prefix >= 0)
                first = table[static_cast<std::size_t>(first)].prefix;
            table.push_back({previous, table[static_cast<std::size_t>(first)].byte,
                             table[static_cast<std::size_t>(previous)].length + 1});
            emit(code);
        } else {
            return std::nullopt;  // a code the table cannot hold yet
        }
        if (out.size() > maxBytes) return std::nullopt;
        previous = code;
        const int next = static_cast<int>(table.size()) + (earlyChange ? 1 : 0);
        if (next >= 512 && codeLength == 9) codeLength = 10;
        if (next >= 1024 && codeLength == 10) codeLength = 11;
        if (next >= 2048 && codeLength == 11) codeLength = 12;
    }
    return out;
}

namespace {

PredictorParams ReadPredictorParams(const TPDFDictionary* parms) {
    PredictorParams params;
    if (!parms) return params;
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
        if (!next || next->size() > limits.maxDecodedBytes) return std::nullopt;
        current = std::move(*next);
    }
    return current;
}

}  // namespace pdf
