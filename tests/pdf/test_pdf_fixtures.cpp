/*
 * Builds PDF inputs for the loading tests: engine-drawn documents, hand-assembled files whose
 * cross-reference tables or streams come from exact byte offsets, and object-stream bodies, plus
 * shell helpers that render or count pages with poppler and qpdf. BuildPdf and BuildXrefStreamPdf
 * record each object's offset in the growing string before appending it, then write those offsets
 * into the cross-reference section and point startxref at it. The tool helpers go through MustRun,
 * which turns a missing tool or a failing exit status into a test failure but still returns the
 * output.
 */
#include "test_pdf_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "pdf/vellix.h"
#include "test_tools.h"

namespace pdf::test {

std::string EnginePdf(int pages) {
    TVellix engine;
    engine.SetOrigin(1);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) engine.NewPage();
        // Each page gets its own fill, e.g. page 1 is (70/255, 0.3, 0.8) and page 2 is (140/255,
        // 0.3, 0.6), and the box, ellipse and line change with the page number.
        engine.SetFillColor((page * 70 % 256) / 255.0, 0.3, 1.0 - page * 0.2);
        engine.DrawBox(50 + page * 20, 60, 200, 120 + page * 30, 2);
        engine.SetLineColor(0, 0, 0);
        engine.SetLineWidth(3);
        engine.DrawEllipse(300, 400, 100 + page * 10, 80, 0);
        engine.DrawLine(20, 700, 500, 700 - page * 50);
    }
    return engine.SaveToString();
}

std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

std::string MustRun(const std::string& tool, const std::string& commandLine) {
    EXPECT_TRUE(HaveTool(tool)) << tool << " is needed for this test";
    const ToolResult result = RunTool(commandLine);
    // qpdf uses 3 for "succeeded with warnings".
    EXPECT_TRUE(result.status == 0 || (tool == "qpdf" && result.status == 3)) << commandLine << "\n"
                                                                              << result.output;
    // Returned even after a failed check, since EXPECT marks the test failed but lets it carry on.
    return result.output;
}

std::string RenderPage(const std::string& pdfPath, int page, const std::string& folder,
                       const std::string& userPassword) {
    const std::string prefix = folder + "/render";
    const std::string n = std::to_string(page);
    // Deleting the previous render first makes a failed run read back nothing instead of a stale
    // page.
    std::remove((prefix + ".ppm").c_str());
    const std::string password = userPassword.empty() ? "" : "-upw " + Quote(userPassword) + " ";
    MustRun("pdftoppm", "pdftoppm -r 36 -f " + n + " -l " + n + " -singlefile " + password +
                            Quote(pdfPath) + " " + Quote(prefix));
    return ReadFile(prefix + ".ppm");
}

int QpdfPageCount(const std::string& path, const std::string& password) {
    const std::string option = password.empty() ? "" : " --password=" + Quote(password);
    const std::string output = MustRun("qpdf", "qpdf --show-npages" + option + " " + Quote(path));
    try {
        // stoi reads the leading number of qpdf's output; output that does not start with a number
        // gives -1.
        return std::stoi(output);
    } catch (...) {
        return -1;
    }
}

std::string BuildPdf(const std::vector<std::string>& objects, const std::string& trailerEntries,
                     const std::string& header) {
    std::string file = header;
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Offsets are taken before appending, so with the default 9-byte header object 1 starts at
        // offset 9.
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    // Entry 0 is the free list head and Size counts it, so three objects give Size 4.
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        // Every row is exactly 20 bytes: ten-digit offset, space, generation, space, n, space,
        // newline.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        file += line;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " " + trailerEntries +
            " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

std::string BuildXrefStreamPdf(const std::vector<std::pair<int, std::string>>& plain,
                               const std::vector<std::vector<int>>& compressed,
                               const std::string& trailerEntries, const std::string& w) {
    std::string file = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    int highest = 0;
    std::vector<std::pair<int, std::size_t>> offsets;
    for (const auto& [number, body] : plain) {
        offsets.emplace_back(number, file.size());
        file += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        highest = std::max(highest, number);
    }
    for (const auto& entry : compressed) highest = std::max(highest, entry[0]);
    // The xref stream takes the number after the highest one used, e.g. objects 1 to 4 make it 5
    // and the stream 6 rows, 42 bytes; it records its own offset as a type 1 entry.
    const int self = highest + 1;
    const std::size_t xref = file.size();
    offsets.emplace_back(self, xref);
    // Rows that put never writes stay all zero, so they read as type 0.
    std::string rows(static_cast<std::size_t>(self + 1) * 7, '\0');
    auto put = [&](int number, int type, std::uint32_t field2, int field3) {
        char* row = rows.data() + static_cast<std::size_t>(number) * 7;
        row[0] = static_cast<char>(type);
        // Field 2 is written big-endian, so 0x00012345 gives bytes 00 01 23 45; field 3 keeps only
        // its low 16 bits.
        for (int b = 0; b < 4; ++b) row[1 + b] = static_cast<char>((field2 >> (24 - 8 * b)) & 0xFF);
        row[5] = static_cast<char>((field3 >> 8) & 0xFF);
        row[6] = static_cast<char>(field3 & 0xFF);
    };
    put(0, 0, 0, 65535);
    for (const auto& [number, offset] : offsets)
        put(number, 1, static_cast<std::uint32_t>(offset), 0);
    // Each compressed entry must hold three numbers: object number, object stream number and index
    // in it.
    for (const auto& entry : compressed)
        put(entry[0], 2, static_cast<std::uint32_t>(entry[1]), entry[2]);
    // Only the W text changes; rows stay 7 bytes each, so another W makes a reader split these
    // same bytes differently.
    file += std::to_string(self) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(self + 1) +
            " /W " + (w.empty() ? "[1 4 2]" : w) + " /Length " + std::to_string(rows.size()) + " " +
            trailerEntries + " >>\nstream\n" + rows + "\nendstream\nendobj\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    return file;
}

std::string ObjectStreamBody(const std::vector<std::pair<int, std::string>>& objects,
                             const std::string& extraEntries) {
    std::string head, body;
    for (const auto& [number, text] : objects) {
        // Offsets are relative to the first object, so (5, "<<>>") and (6, "[1]") give head "5 0 6
        // 5 " and /First 8.
        head += std::to_string(number) + " " + std::to_string(body.size()) + " ";
        body += text + "\n";
    }
    const std::string data = head + body;
    return "<< /Type /ObjStm /N " + std::to_string(objects.size()) + " /First " +
           std::to_string(head.size()) + " /Length " + std::to_string(data.size()) + " " +
           extraEntries + " >>\nstream\n" + data + "\nendstream";
}

std::vector<std::string> MinimalObjects() {
    // The stream Length is computed from this string, so the content can be edited without
    // recounting.
    const std::string content = "0 0 1 rg 10 10 100 100 re f";
    return {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
}

}  // namespace pdf::test
