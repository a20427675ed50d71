// A system policy with a tight pixel cache does not lower the image layer's own limits: the
// policy found first is written here, before the image library starts.
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "imaging/image.h"
#include "imaging/image_operations.h"
#include "imaging/image_writer.h"
#include "imaging/imaging_limits.h"
#include "imaging/type_codes.h"

namespace picadex::imaging {
namespace {

QByteArray g_tightFolder;

TEST(Policy, ATightSystemPolicyDoesNotShrinkOurLimits) {
    // 3000 x 3000 needs about 72 MB of pixel cache; the policy allows 1 MiB.
    Image image = Image::Blank(3000, 3000);
    ConvertToGray(image);
    EXPECT_FALSE(SaveImage(image, kTypePng).empty());
    const ImagingLimits defaults;
    EXPECT_EQ(CurrentImagingLimits().MemoryBytes, defaults.MemoryBytes);
    EXPECT_EQ(CurrentImagingLimits().DiskBytes, defaults.DiskBytes);
}

TEST(Policy, TheEnvironmentIsGivenBack) {
    (void)CurrentImagingLimits();
    EXPECT_EQ(qgetenv("MAGICK_CONFIGURE_PATH"), g_tightFolder);
}

}  // namespace
}  // namespace picadex::imaging

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    QFile policy(folder.filePath("policy.xml"));
    if (!folder.isValid() || !policy.open(QIODevice::WriteOnly)) return 2;
    policy.write(
        "<policymap>\n"
        "  <policy domain=\"resource\" name=\"memory\" value=\"1MiB\"/>\n"
        "  <policy domain=\"resource\" name=\"map\" value=\"1MiB\"/>\n"
        "  <policy domain=\"resource\" name=\"disk\" value=\"1MiB\"/>\n"
        "  <policy domain=\"resource\" name=\"area\" value=\"1MP\"/>\n"
        "</policymap>\n");
    policy.close();
    picadex::imaging::g_tightFolder = folder.path().toLocal8Bit();
    qputenv("MAGICK_CONFIGURE_PATH", picadex::imaging::g_tightFolder);
    return RUN_ALL_TESTS();
}
