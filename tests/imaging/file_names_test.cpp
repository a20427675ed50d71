// File names as bytes and as text: the lossless round trip, opening by bytes, and the form shown
// in messages.
#include "imaging/file_names.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace picadex::imaging {
namespace {

TEST(FileNames, EveryByteSequenceRoundTrips) {
    const QByteArray cases[] = {
        "plain.jpg",
        "caf\xC3\xA9.jpg",            // UTF-8
        "caf\xE9.jpg",                // Latin-1
        "\xFF\xFE\x80\xC0\xAF",       // never UTF-8; an overlong slash
        "\xED\xA0\x80x",              // an encoded surrogate
        "\xF0\x9F\x98\x80 \xF0\x9F",  // a whole and a cut four-byte character
        "\xED\xB3\xA9",               // U+DCE9 written as UTF-8: not a raw byte
    };
    for (const QByteArray& bytes : cases) {
        const QString name = DecodeFileName(bytes);
        EXPECT_EQ(EncodeFileName(name), bytes) << bytes.toHex().toStdString();
        EXPECT_FALSE(name.contains(QChar::ReplacementCharacter)) << bytes.toHex().toStdString();
    }
    EXPECT_EQ(DecodeFileName("caf\xC3\xA9"), QStringLiteral("caf\u00e9"));
    EXPECT_FALSE(HasRawBytes(DecodeFileName("caf\xC3\xA9")));
    EXPECT_TRUE(HasRawBytes(DecodeFileName("caf\xE9")));
    // A character above U+FFFF stays a pair, not two raw bytes.
    EXPECT_EQ(EncodeFileName(QStringLiteral("\U0001F600")), QByteArray("\xF0\x9F\x98\x80"));
}

TEST(FileNames, FilesAreFoundAndOpenedByTheirBytes) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + "/caf\xE9\x01.jpg";
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "bytes", 5), 5);
    close(fd);
    const QString name = DecodeFileName(path);
    EXPECT_TRUE(NameExists(name));
    QFile file;
    ASSERT_TRUE(OpenFileByName(file, name));
    EXPECT_EQ(file.readAll(), QByteArray("bytes"));
    QString why;
    QFile missing;
    EXPECT_FALSE(OpenFileByName(missing, name + QStringLiteral("x"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(NameExists(name + QStringLiteral("x")));
    // A dropped file's URL keeps its bytes.
    EXPECT_EQ(EncodeFileName(LocalFileOfUrl(QUrl::fromEncoded("file:///tmp/caf%E9.jpg"))),
              QByteArray("/tmp/caf\xE9.jpg"));
    EXPECT_EQ(LocalFileOfUrl(QUrl(QStringLiteral("file:///tmp/caf%C3%A9.jpg"))),
              QStringLiteral("/tmp/caf\u00e9.jpg"));
    EXPECT_TRUE(LocalFileOfUrl(QUrl(QStringLiteral("https://example.org/a.jpg"))).isEmpty());
}

TEST(FileNames, MessagesShowControlCharactersEscaped) {
    struct Case {
        QString name;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("plain \u00e9.jpg"), QStringLiteral("plain \u00e9.jpg")},
        {QStringLiteral("a\x1b[31mred.jpg"), QStringLiteral("a\\x1b[31mred.jpg")},
        {QStringLiteral("line\nbreak\r\t.jpg"), QStringLiteral("line\\x0abreak\\x0d\\x09.jpg")},
        {QStringLiteral("del\x7f c1\u009b.jpg"), QStringLiteral("del\\x7f c1\\u{009b}.jpg")},
        {QStringLiteral("gpj.\u202eexe"), QStringLiteral("gpj.\\u{202e}exe")},
        {DecodeFileName("caf\xE9.jpg"), QStringLiteral("caf\\xe9.jpg")},
        {QStringLiteral("\U0001F600.jpg"), QStringLiteral("\U0001F600.jpg")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayFileName(c.name), c.shown) << c.shown.toStdString();
        for (QChar ch : DisplayFileName(c.name)) EXPECT_GE(ch.unicode(), 0x20);
    }
}

}  // namespace
}  // namespace picadex::imaging
