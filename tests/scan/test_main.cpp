// Test entry point: Qt's core application for the worker's event loop, the image library
// started before any thread.
#include <QCoreApplication>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "imaging/imaging_limits.h"

// The test backend's reader thread leaves its picture buffer behind when a page is cancelled or
// the feeder runs on; that is SANE's, not ours. The backend stays loaded (below) so the leak
// report can name it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libsane-test.so\n";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (const char* folder :
         {"/usr/lib/x86_64-linux-gnu/sane", "/usr/lib/sane", "/usr/lib64/sane"}) {
        const std::string library = std::string(folder) + "/libsane-test.so.1";
        if (dlopen(library.c_str(), RTLD_LAZY | RTLD_NODELETE)) break;
    }
    QCoreApplication app(argc, argv);
    picadex::imaging::ConfigureImaging(picadex::imaging::ImagingLimits{});
    return RUN_ALL_TESTS();
}
