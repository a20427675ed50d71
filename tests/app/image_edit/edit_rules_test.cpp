// The rules of the edits that need no window: the names of edited copies, and what each edit
// code does to an image.
#include "app/image_edit/edit_job.h"
#include "app/image_edit/edit_request.h"
#include "app/image_edit/edited_copy_name.h"
#include "imaging/image_error.h"
#include "imaging/image_loader.h"
#include "imaging/image_writer.h"
#include "imaging/qimage_conversion.h"
#include "imaging/type_codes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace picadex {
namespace {

// Creates an empty file so that the name counts as taken. An ASSERT_TRUE failure here only leaves
// this helper, and the calling test goes on.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// EditedCopyName takes the current file's name without its last suffix and adds ".bmp". While that
// name exists in the work folder, it puts a number before the suffix.
TEST(EditedCopyName, NumbersFollowTheCurrentBaseName) {
    QTemporaryDir work;
    const QDir dir(work.path());
    // Editing photo.jpg three times: each name taken becomes the next edit's current file.
    QString current = QStringLiteral("/pictures/photo.jpg");
    // Trace: photo.jpg gives photo.bmp, which is free. The current file is then photo.bmp, whose
    // photo.bmp is taken, so it gives photo1.bmp. The base of photo1.bmp is "photo1", and
    // photo1.bmp is taken, so it gives photo11.bmp.
    for (const char* expected : {"photo.bmp", "photo1.bmp", "photo11.bmp"}) {
        const QString name = EditedCopyName(work.path(), current);
        EXPECT_EQ(name, dir.filePath(QString::fromLatin1(expected)));
        // Creating each returned name is what makes the next call see it as taken.
        Touch(name);
        current = name;
    }
    struct Case {
        const char* current;
        const char* expected;
    };
    // photo.bmp and photo1.bmp exist now.
    for (const Case& c :
         {Case{"/else/where/photo.png", "photo2.bmp"}, Case{"/a/archive.tar.gz", "archive.tar.bmp"},
          Case{"/a/noextension", "noextension.bmp"}}) {
        // The folder of the current file plays no part. For photo.png both photo.bmp and
        // photo1.bmp are taken, so the count goes on to 2. Only the last suffix of archive.tar.gz
        // is dropped, and a name without a suffix just gets ".bmp".
        EXPECT_EQ(EditedCopyName(work.path(), QString::fromLatin1(c.current)),
                  dir.filePath(QString::fromLatin1(c.expected)))
            << c.current;
    }
    // With an empty work folder the result is an empty string, not a path.
    EXPECT_TRUE(EditedCopyName(QString(), current).isEmpty());
}

// A 60 x 40 white image with a 20-pixel red run on row 5, so that each edit has content to work
// on.
imaging::Image Sample() {
    QImage q(60, 40, QImage::Format_RGB32);
    q.fill(Qt::white);
    for (int x = 0; x < 20; ++x) q.setPixel(x, 5, qRgb(200, 20, 20));
    return imaging::FromQImage(q);
}

// Quarter turns swap 60 x 40 into 40 x 60. BlackWhite and EdgeDetect leave 1 bit per sample, and
// every other code keeps 8.
TEST(ApplyEdit, EachCodeShapesTheImage) {
    struct Case {
        TEditCode code;
        int width, height;
        int bits;  // bits per sample afterwards
    };
    const Case cases[] = {
        {TEditCode::FlipHorizontal, 60, 40, 8},
        {TEditCode::FlipVertical, 60, 40, 8},
        {TEditCode::RotateClockwise, 40, 60, 8},
        {TEditCode::RotateCounterClockwise, 40, 60, 8},
        {TEditCode::ContrastUp, 60, 40, 8},
        {TEditCode::ContrastDown, 60, 40, 8},
        {TEditCode::BrightnessUp, 60, 40, 8},
        {TEditCode::BrightnessDown, 60, 40, 8},
        {TEditCode::Sharpen, 60, 40, 8},
        {TEditCode::BlackWhite, 60, 40, 1},
        {TEditCode::Gray, 60, 40, 8},
        {TEditCode::EdgeDetect, 60, 40, 1},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh sample, so the edits never stack on one another.
        imaging::Image image = Sample();
        TEditRequest request;
        request.code = c.code;
        // The case's code is streamed with each check so that a failure names the edit.
        EXPECT_TRUE(ApplyEdit(image, request)) << static_cast<int>(c.code);
        EXPECT_EQ(image.width(), c.width) << static_cast<int>(c.code);
        EXPECT_EQ(image.height(), c.height) << static_cast<int>(c.code);
        EXPECT_EQ(image.params().BitsPerSample, c.bits) << static_cast<int>(c.code);
    }
}

// A rejected request throws imaging::ImageError. Deskew of a level page returns false instead of
// throwing.
TEST(ApplyEdit, BadParametersAndLevelPagesChangeNothing) {
    imaging::Image image = Sample();
    TEditRequest request;
    request.code = TEditCode::Rotate;
    // An infinite angle is a bad parameter and makes the rotation throw.
    request.angle = std::numeric_limits<double>::infinity();
    EXPECT_THROW(ApplyEdit(image, request), imaging::ImageError);
    request.code = TEditCode::Crop;
    // This rectangle lies wholly outside the 60 x 40 sample.
    request.crop = {100, 100, 200, 200};
    EXPECT_THROW(ApplyEdit(image, request), imaging::ImageError);
    // Reload is no in-memory edit, so ApplyEdit throws for it too.
    request.code = TEditCode::Reload;
    EXPECT_THROW(ApplyEdit(image, request), imaging::ImageError);
    // After three throws the sample is still 60 wide: a throwing edit leaves the image as it was.
    EXPECT_EQ(image.width(), 60);
    // A page without a turn is level enough: left alone.
    request.code = TEditCode::Deskew;
    // The sample has no turn, so Deskew reports no change and the width stays 60.
    EXPECT_FALSE(ApplyEdit(image, request));
    EXPECT_EQ(image.width(), 60);
}

// EditImageFile loads the source, applies the request and saves the result under EditedCopyName in
// the work folder. It reports saved, copyPath or error in a TEditOutcome.
TEST(EditImageFile, WritesACopyAndNeverTheSource) {
    QTemporaryDir root;
    const QDir dir(root.path());
    dir.mkpath(QStringLiteral("work"));
    const QString source = dir.filePath(QStringLiteral("photo.png"));
    imaging::SaveImageFile(Sample(), source, imaging::kTypePng);
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes of the source before the edit, kept to show that the edit never writes to it.
    const QByteArray before = file.readAll();
    file.close();
    TEditRequest request;
    request.code = TEditCode::RotateClockwise;
    const TEditOutcome outcome =
        EditImageFile(source, request, dir.filePath(QStringLiteral("work")));
    ASSERT_TRUE(outcome.saved) << outcome.error.toStdString();
    // The copy is named after the source's base name, as a .bmp in the work folder.
    EXPECT_EQ(outcome.copyPath, dir.filePath(QStringLiteral("work/photo.bmp")));
    const imaging::ImageInfo info = imaging::ProbeImageFile(outcome.copyPath);
    EXPECT_EQ(info.Width, 40);
    EXPECT_EQ(info.Height, 60);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The source reads back byte for byte as it was before the edit.
    EXPECT_EQ(file.readAll(), before);

    // Unreadable input and an impossible crop save nothing and say why.
    const QString junk = dir.filePath(QStringLiteral("junk.jpg"));
    QFile bad(junk);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not an image at all");
    bad.close();
    const TEditOutcome unread = EditImageFile(junk, request, dir.filePath(QStringLiteral("work")));
    EXPECT_FALSE(unread.saved);
    // The error text names the file that could not be read.
    EXPECT_TRUE(unread.error.contains(QStringLiteral("junk.jpg")));
    request.code = TEditCode::Crop;
    request.crop = {500, 500, 600, 600};
    EXPECT_FALSE(EditImageFile(source, request, dir.filePath(QStringLiteral("work"))).saved);
    // Only the rotated photo.bmp is in the work folder, so neither failure left a file behind.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("work"))).entryList(QDir::Files).size(), 1);
}

}  // namespace
}  // namespace picadex
