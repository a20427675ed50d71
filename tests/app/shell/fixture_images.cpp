/*
 * Writes small image files for tests. A one-colour JPEG is drawn with QImage, and a multi-page
 * TIFF is made by running the external ImageMagick convert program with one canvas per page. Both
 * return success as a bool. The TIFF maker can also fill in an optional error text.
 */
#include "shell/fixture_images.h"

#include <QImage>
#include <QProcess>
#include <QStringList>

namespace picadex::test {

bool MakeJpeg(const QString& path, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "JPEG");
}

bool MakeMultiPageTiff(const QString& path, int pages, QString* error) {
    static const char* const kColours[] = {"red", "green", "blue", "yellow", "white"};
    QStringList arguments;
    for (int page = 0; page < pages; ++page) {
        // Each page is 20 + page pixels wide and 16 high, and its colour cycles through the five
        // names, so page 6 is 26x16 and green.
        arguments << QStringLiteral("-size") << QStringLiteral("%1x%2").arg(20 + page).arg(16)
                  << QStringLiteral("xc:%1").arg(QString::fromLatin1(kColours[page % 5]));
    }
    arguments << path;
    QProcess convert;
    convert.start(QStringLiteral("convert"), arguments);
    // A run past 30 seconds, a crash and a nonzero exit code all count as failure; the message
    // joins QProcess's error string with what convert wrote to stderr.
    if (!convert.waitForFinished(30000) || convert.exitStatus() != QProcess::NormalExit ||
        convert.exitCode() != 0) {
        if (error) {
            *error = QStringLiteral("convert failed: ") + convert.errorString() +
                     QString::fromLocal8Bit(convert.readAllStandardError());
        }
        return false;
    }
    return true;
}

}  // namespace picadex::test
