// Fixture making and sample comparison shared by the image reader tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pdf/filters.h"
#include "pdf/image/image_data.h"
#include "pdf/png_rows.h"

namespace pdf::test {

inline std::filesystem::path FixtureDir() {
    std::filesystem::path dir = std::filesystem::path(PICADEX_TEST_TMP) / "image";
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command; a missing tool makes the calling test fail.
inline bool Shell(const std::string& command) {
    int rc = std::system((command + " 2>&1").c_str());
    if (rc != 0) ADD_FAILURE() << "command failed (" << rc << "): " << command;
    return rc == 0;
}

inline std::vector<uint8_t> Capture(const std::string& command) {
    std::vector<uint8_t> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run: " << command;
        return out;
    }
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    int rc = pclose(pipe);
    if (rc != 0) ADD_FAILURE() << "command failed (" << rc << "): " << command;
    return out;
}

inline std::string Quote(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// A deterministic picture with smooth and sharp changes, at an odd size to exercise padding.
inline const char* kPicture = "-seed 7 -size 37x23 plasma:fractal";

// Makes a fixture with ImageMagick: `convert <args> <name>`.
inline std::filesystem::path Magick(const std::string& name, const std::string& args) {
    std::filesystem::path path = FixtureDir() / name;
    Shell("convert " + args + " " + Quote(path));
    return path;
}

// ImageMagick's own decode of a file: 8-bit samples in the raw format given ("rgb", "cmyk",
// "gray"). 16-bit samples come most significant byte first.
inline std::vector<uint8_t> MagickSamples(const std::filesystem::path& file,
                                          const std::string& format = "rgb", int depth = 8) {
    return Capture("convert " + Quote(file) + " -depth " + std::to_string(depth) + " -endian MSB " +
                   format + ":-");
}

// 8-bit samples rounded from ImageMagick's 16-bit decode (its own 8-bit output truncates).
inline std::vector<uint8_t> MagickSamplesRounded(const std::filesystem::path& file,
                                                 const std::string& format = "rgb") {
    auto wide = MagickSamples(file, format, 16);
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < wide.size(); i += 2) {
        uint32_t v = (wide[i] << 8) | wide[i + 1];
        out.push_back(static_cast<uint8_t>((v * 255 + 32767) / 65535));
    }
    return out;
}

// The alpha channel as 8-bit values, rounded from 16 bits.
inline std::vector<uint8_t> MagickAlpha(const std::filesystem::path& file) {
    auto wide = Capture("convert " + Quote(file) + " -alpha extract -depth 16 -endian MSB gray:-");
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < wide.size(); i += 2) {
        uint32_t v = (wide[i] << 8) | wide[i + 1];
        out.push_back(static_cast<uint8_t>((v * 255 + 32767) / 65535));
    }
    return out;
}

// The image's rows without any PNG predictor: `data` itself, or for rows kept as a PNG stores
// them (Flate with Predictor 15) the inflated, unfiltered rows.
inline std::vector<uint8_t> StoredSamples(const ImageXObjectData& img) {
    if (img.filter != "FlateDecode") return img.data;
    const int comps = img.colorSpace == ImageColorSpace::DeviceRGB ? 3 : 1;
    const size_t rowBytes = (size_t{img.width} * comps * img.bitsPerComponent + 7) / 8;
    const size_t stride = rowBytes + 1;
    auto inflated = FlateDecode(
        std::string_view(reinterpret_cast<const char*>(img.data.data()), img.data.size()),
        stride * img.height);
    EXPECT_TRUE(inflated.has_value());
    if (!inflated || inflated->size() < stride * img.height) return {};
    auto* rows = reinterpret_cast<uint8_t*>(inflated->data());
    const auto pixelBytes = static_cast<uint32_t>(std::max(1, comps * img.bitsPerComponent / 8));
    EXPECT_TRUE(UnfilterPngRows(rows, img.height, rowBytes, pixelBytes, true));
    std::vector<uint8_t> out;
    for (size_t y = 0; y < img.height; ++y) {
        out.insert(out.end(), rows + y * stride + 1, rows + (y + 1) * stride);
    }
    return out;
}

// Our samples as RGB (gray, RGB and indexed images, any depth, Decode applied): 8 bits a
// sample, or 16 bits most significant byte first for 16-bit images.
inline std::vector<uint8_t> AsRgb(const ImageXObjectData& img) {
    const int bpc = img.bitsPerComponent;
    const int comps = img.colorSpace == ImageColorSpace::DeviceRGB ? 3 : 1;
    const size_t rowBits = size_t{img.width} * comps * bpc;
    const size_t rowBytes = (rowBits + 7) / 8;
    std::vector<uint8_t> out;
    out.reserve(size_t{img.width} * img.height * 3);
    const uint32_t max = (1u << bpc) - 1;
    const std::vector<uint8_t> samples = StoredSamples(img);
    if (samples.size() < rowBytes * img.height) return {};
    for (size_t y = 0; y < img.height; ++y) {
        const uint8_t* row = samples.data() + y * rowBytes;
        for (size_t x = 0; x < img.width; ++x) {
            uint32_t px[3];
            for (int c = 0; c < comps; ++c) {
                size_t i = x * comps + c;
                uint32_t v;
                if (bpc == 16) {
                    v = (row[2 * i] << 8) | row[2 * i + 1];
                } else if (bpc == 8) {
                    v = row[i];
                } else {
                    v = (row[i * bpc / 8] >> (8 - bpc - i * bpc % 8)) & max;
                }
                if (img.colorSpace == ImageColorSpace::Indexed) {
                    for (int k = 0; k < 3; ++k) px[k] = img.palette.at(v * 3 + k);
                    continue;
                }
                if (!img.decode.empty() && img.decode[0] == 1) v = max - v;
                px[c] = bpc == 16 ? v : v * 255 / max;
            }
            if (comps == 1 && img.colorSpace != ImageColorSpace::Indexed) px[1] = px[2] = px[0];
            for (uint32_t v : px) {
                if (bpc == 16) out.push_back(static_cast<uint8_t>(v >> 8));
                out.push_back(static_cast<uint8_t>(v));
            }
        }
    }
    return out;
}

// Counts differing bytes, for a readable failure message.
inline size_t Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace pdf::test
