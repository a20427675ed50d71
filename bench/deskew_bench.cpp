// The batch de-skew of the window, without the window: each file read, its skew detected and
// the image levelled and saved as a copy in the work folder, one after the other.
//   deskew_bench WORK_FOLDER FILE...
#include "app/image_edit/edit_job.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: deskew_bench WORK_FOLDER FILE...\n");
        return 2;
    }
    picadex::TEditRequest request;
    request.code = picadex::TEditCode::Deskew;
    request.deskewRange = 30;
    QElapsedTimer all;
    all.start();
    int failed = 0;
    for (const QString& file : args.mid(1)) {
        QElapsedTimer one;
        one.start();
        const picadex::TEditOutcome outcome = picadex::EditImageFile(file, request, args[0]);
        std::printf("%-24s %7.2f s  %s\n", qPrintable(QFileInfo(file).fileName()),
                    static_cast<double>(one.elapsed()) / 1000,
                    outcome.saved ? qPrintable(QFileInfo(outcome.copyPath).fileName())
                                  : qPrintable(outcome.error));
        failed += outcome.saved ? 0 : 1;
    }
    std::printf("%lld images in %.2f s\n", static_cast<long long>(args.size() - 1),
                static_cast<double>(all.elapsed()) / 1000);
    return failed == 0 ? 0 : 1;
}
