// picadex-cli: writes PDF documents from the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "pdf/document.h"

namespace {

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s [-q] -o OUT.pdf\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "-q") == 0 || std::strcmp(argv[i], "--quiet") == 0) {
            quiet = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("picadex-cli 0.1.0\n");
            return 0;
        } else {
            return Usage(argv[0]);
        }
    }
    if (output.empty()) return Usage(argv[0]);
    pdf::TPDFDocument document;
    document.NewDocumentTemplate();
    if (!document.SaveToFile(output)) {
        std::fprintf(stderr, "%s: cannot write the PDF file\n", output.c_str());
        return 3;
    }
    if (!quiet) std::printf("%s\n", output.c_str());
    return 0;
}
