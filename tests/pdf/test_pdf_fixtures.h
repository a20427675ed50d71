// Test fixtures for loading and security: PDFs made by the engine and by other tools, hand-built
// files with exact cross-reference tables, and page renders for pixel comparisons.
#pragma once

#include <string>
#include <vector>

namespace pdf::test {

// A PDF made by the engine with `pages` pages, each with its own coloured boxes.
std::string EnginePdf(int pages);

// Runs a shell command; the test fails (never skips) when `tool` is missing or it fails.
// Returns the command's output.
std::string MustRun(const std::string& tool, const std::string& commandLine);

// Single-quotes a path for the shell.
std::string Quote(const std::string& path);

// The binary PPM bytes of page `page` (1-based) rendered at 36 dpi; empty when it fails.
std::string RenderPage(const std::string& pdfPath, int page, const std::string& folder,
                       const std::string& userPassword = {});
// The number of pages qpdf counts.
int QpdfPageCount(const std::string& path, const std::string& password = {});

// A classic PDF file made from object bodies ("<< /Type /Catalog ... >>", numbered from 1),
// with a correct cross-reference table and the trailer entries given (Size is added).
std::string BuildPdf(const std::vector<std::string>& objects, const std::string& trailerEntries,
                     const std::string& header = "%PDF-1.4\n");

// A PDF whose cross-reference information is one uncompressed stream (W [1 4 2]) placed after
// the `plain` objects (number, body). `compressed` entries are (number, object stream, index).
// `w` replaces the W array's text when given.
std::string BuildXrefStreamPdf(const std::vector<std::pair<int, std::string>>& plain,
                               const std::vector<std::vector<int>>& compressed,
                               const std::string& trailerEntries, const std::string& w = {});
// The body of an object stream holding `objects` (number, text), optionally with its data
// replaced by `rawData` and extra dictionary entries.
std::string ObjectStreamBody(const std::vector<std::pair<int, std::string>>& objects,
                             const std::string& extraEntries = {});

// The minimal one-page document as object bodies: catalogue 1, pages 2, page 3, content 4.
std::vector<std::string> MinimalObjects();

}  // namespace pdf::test
