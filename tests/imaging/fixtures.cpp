/*
 * Builds fixtures for the imaging tests. RunTool runs a program found on PATH and throws
 * std::runtime_error on any failure. FixtureDir puts files into its temporary folder, either made
 * by the convert tool or written from given bytes, and ReadAll reads one back. PngClaiming,
 * SmallWmf and SmallEmf assemble tiny image files byte by byte: the PNG through Chunk, which
 * frames each chunk with its length and CRC-32, and the two metafiles through the little-endian
 * writers Le16 and Le32.
 */
#include "fixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <array>
#include <stdexcept>

namespace picadex::imaging::test {

QString RunTool(const QString& program, const QStringList& args) {
    // findExecutable searches PATH and returns empty when the program is absent, which is turned
    // into an exception here.
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) throw std::runtime_error("missing tool: " + program.toStdString());
    QProcess p;
    p.start(exe, args);
    // A timeout after 2 minutes, a crash or a non-zero exit all throw, with the tool's stderr in
    // the message.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        throw std::runtime_error(program.toStdString() + " " + args.join(' ').toStdString() +
                                 " failed: " + p.readAllStandardError().toStdString());
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

FixtureDir::FixtureDir() {
    // Throwing here means every path() names a place inside a folder that exists.
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
}

QString FixtureDir::path(const QString& name) const {
    return dir_.filePath(name);
}

QString FixtureDir::Convert(const QString& name, const QStringList& args) const {
    const QString target = path(name);
    // The target is appended as the last argument, so args carry the inputs and options and the
    // output comes last.
    RunTool(QStringLiteral("convert"), QStringList(args) << target);
    return target;
}

QString FixtureDir::Write(const QString& name, const std::vector<uint8_t>& bytes) const {
    const QString target = path(name);
    QFile f(target);
    // A short write counts as a failure.
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        throw std::runtime_error("cannot write " + target.toStdString());
    }
    return target;
}

std::vector<uint8_t> ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    const QByteArray data = f.readAll();
    return std::vector<uint8_t>(data.begin(), data.end());
}

namespace {

uint32_t Crc32(const uint8_t* data, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the reflected
        // polynomial is XORed in only on a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

void Be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Le16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Le32(std::vector<uint8_t>& out, uint32_t v) {
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

// The length field counts only the data, while the CRC covers the type and the data but not the
// length.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Be32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Be32(out, Crc32(body.data(), body.size()));
}

}  // namespace

std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Be32(ihdr, width);
    Be32(ihdr, height);
    // Bit depth 8, colour type 2, then compression, filter and interlace all 0.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    Chunk(png, "IHDR", ihdr);
    // A zlib stream of a few zero bytes: far too little data for the claimed size.
    Chunk(png, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    Chunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> SmallWmf() {
    std::vector<uint8_t> w;
    // Placeable header: key, handle, bounding box 0,0-100,50, 100 units per inch, checksum.
    Le32(w, 0x9AC6CDD7u);
    const std::array<uint16_t, 7> words{0, 0, 0, 100, 50, 100, 0};
    for (uint16_t v : words) Le16(w, v);
    Le16(w, 0);  // reserved high word
    uint16_t sum = 0;
    // At this point w holds 20 bytes, so the checksum is the XOR of the first 10 little-endian
    // words.
    for (size_t i = 0; i + 1 < w.size(); i += 2) sum ^= static_cast<uint16_t>(w[i] | w[i + 1] << 8);
    Le16(w, sum);
    // Standard header: disk metafile, 9 words, version 0x0300.
    const std::vector<uint16_t> records{
        5, 0x020B, 0,  0,            // SetWindowOrg 0,0
        5, 0x020C, 50, 100,          // SetWindowExt 50 high, 100 wide
        7, 0x041B, 40, 90,  10, 10,  // Rectangle bottom, right, top, left
        3, 0x0000,                   // EOF
    };
    Le16(w, 2);
    Le16(w, 9);
    Le16(w, 0x0300);
    uint32_t total = 9;
    // Each record is listed as its size in 16-bit words, its function and its parameters. The size
    // also counts the two words of the 32-bit size field, so a record takes size - 1 entries: 9 +
    // 5 + 5 + 7 + 3 = 29 words in total.
    for (size_t i = 0; i < records.size(); i += records[i] - 1) total += records[i];
    Le32(w, total);
    Le16(w, 0);
    // The largest record, the Rectangle, has 7 words; the fields around it are the object and
    // member counts, both 0.
    Le32(w, 7);
    Le16(w, 0);
    for (size_t i = 0; i < records.size();) {
        const uint32_t size = records[i];
        Le32(w, size);
        // Starting k at 2 writes size - 2 words: the function and its parameters.
        for (uint32_t k = 2; k < size; ++k) Le16(w, records[i + k - 1]);
        i += size - 1;
    }
    return w;
}

std::vector<uint8_t> SmallEmf() {
    std::vector<uint8_t> e;
    Le32(e, 1);                                             // EMR_HEADER
    Le32(e, 88);                                            // record size
    for (int i = 0; i < 4; ++i) Le32(e, i < 2 ? 0 : 100);   // bounds
    for (int i = 0; i < 4; ++i) Le32(e, i < 2 ? 0 : 2540);  // frame, 0.01 mm
    Le32(e, 0x464D4520);                                    // " EMF"
    Le32(e, 0x00010000);                                    // version
    // 108 bytes: this 88-byte header plus the 20-byte EOF record.
    Le32(e, 88 + 20);                                       // bytes
    Le32(e, 2);                                             // records
    Le16(e, 0);                                             // handles
    Le16(e, 0);
    Le32(e, 0);  // description
    Le32(e, 0);
    Le32(e, 0);  // palette entries
    // The reference device is 1024 x 768 pixels and 320 x 240 millimetres.
    Le32(e, 1024);
    Le32(e, 768);
    Le32(e, 320);
    Le32(e, 240);
    Le32(e, 14);  // EMR_EOF
    Le32(e, 20);
    // No palette entries, their offset 16, and the record size 20 repeated at the end.
    Le32(e, 0);
    Le32(e, 16);
    Le32(e, 20);
    return e;
}

}  // namespace picadex::imaging::test
