#include "imaging/image_file_copy.h"
#include "imaging/regular_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

#include "imaging/image_error.h"

namespace picadex::imaging {

namespace {

[[noreturn]] void Fail(const QString& what, const QString& path, const QString& why) {
    throw ImageError(
        ImageErrorKind::Io,
        (what + QStringLiteral(" \"") + path + QStringLiteral("\": ") + why).toStdString());
}

}  // namespace

void CopyFileUnchanged(const QString& source, const QString& target) {
    std::error_code error;
    const std::filesystem::path from(QFile::encodeName(source).toStdString());
    const std::filesystem::path to(QFile::encodeName(target).toStdString());
    if (std::filesystem::exists(to, error) && std::filesystem::equivalent(from, to, error)) {
        Fail(QStringLiteral("cannot copy"), source,
             QStringLiteral("it would be copied onto itself"));
    }
    QFile in;
    QString why;
    if (!OpenRegularFile(in, source, &why)) Fail(QStringLiteral("cannot read"), source, why);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        Fail(QStringLiteral("cannot write"), target, out.errorString());
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0) Fail(QStringLiteral("cannot read"), source, in.errorString());
        if (got == 0) break;
        if (out.write(buffer.constData(), got) != got) {
            Fail(QStringLiteral("cannot write"), target, out.errorString());
        }
    }
    if (!out.commit()) Fail(QStringLiteral("cannot write"), target, out.errorString());
}

}  // namespace picadex::imaging
