// Test helpers: temporary files and the independent PDF checkers (qpdf, poppler).
#pragma once

#include <string>

namespace pdf::test {

struct ToolResult {
    int status = -1;  // exit status; -1 when the tool could not run
    std::string output;
};

// Runs a shell command line and collects its standard output and error.
ToolResult RunTool(const std::string& commandLine);
// True when `tool` is on PATH.
bool HaveTool(const std::string& tool);
// A fresh, empty folder for one test.
std::string TempFolder(const std::string& name);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// `qpdf --check` output; the test fails when qpdf is missing or reports errors or warnings.
void ExpectQpdfClean(const std::string& path);

}  // namespace pdf::test
