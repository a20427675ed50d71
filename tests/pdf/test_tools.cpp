/*
 * Wraps the shell and the file system for the PDF tests: RunTool runs a command line through popen
 * with standard error merged into its captured output, HaveTool and ExpectQpdfClean build on it,
 * and the file helpers read and write whole files in binary mode.
 */
#include "test_tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pdf::test {

ToolResult RunTool(const std::string& commandLine) {
    ToolResult result;
    std::FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    // A tool stopped by a signal reports -1, like one that could not be started.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool HaveTool(const std::string& tool) {
    // command -v is a shell builtin, so the check runs in the same kind of shell as the tool.
    return RunTool("command -v " + tool).status == 0;
}

std::string TempFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(PICADEX_TEST_TMP) / name;
    // Removing first makes each test start from an empty folder even after an earlier run.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void ExpectQpdfClean(const std::string& path) {
    // ASSERT returns only from this helper; the calling test goes on after the failure.
    ASSERT_TRUE(HaveTool("qpdf")) << "qpdf is needed as an independent checker";
    const ToolResult check = RunTool("qpdf --check '" + path + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos)
        << check.output;
}

}  // namespace pdf::test
