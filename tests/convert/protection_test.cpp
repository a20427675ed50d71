// Protection and document information of finished builds: what is asked for is applied, or
// nothing is written; inserts open the existing PDF without its old protection.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <string>

#include "convert/build_pdf_by_images.h"
#include "convert/build_setup.h"
#include "convert/vx_finishing.h"
#include "convert/vx_security.h"
#include "pdf/vellix.h"
#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"
#include "test_tools.h"

namespace picadex {
namespace {

namespace test = pdf::test;

class Protection : public testing::Test {
  protected:
    // A fatal assertion here stops the test before its body runs. The folder is named after the
    // running test so cases do not share files, and the 20 by 20 red PNG is the image every build
    // uses.
    void SetUp() override {
        ASSERT_TRUE(test::HaveTool("convert") && test::HaveTool("qpdf") &&
                    test::HaveTool("pdfinfo"));
        folder = QString::fromStdString(
            test::TempFolder(testing::UnitTest::GetInstance()->current_test_info()->name()));
        image = folder + "/a.png";
        ASSERT_EQ(test::RunTool("convert -size 20x20 xc:red '" + image.toStdString() + "'").status,
                  0);
    }
    // One build with the settings' defaults and these finishing objects.
    TBuildResult Build(const QString& out, const TVXProperties& properties,
                       const TVXSecurity& security, const QString& existing = {},
                       const QString& password = {}) {
        TBuildPdfbyImages job({image});
        FillBuildJob(job, settings, application, properties, layout, security);
        job.existingPdf = existing;
        job.existingPdfPassword = password;
        const TBuildResult result = job.Build(out, false);
        // lastError is copied out because the job is local to this call and the tests read the
        // reason afterwards.
        lastError = job.lastError;
        return result;
    }
    std::string Tool(const std::string& command, const QString& pdf) {
        // The path is wrapped in single quotes so a path with spaces stays one argument.
        return test::RunTool(command + " '" + pdf.toStdString() + "'").output;
    }
    // A two-page PDF protected by qpdf: RC4 128 (revision 3) unless `method` says otherwise.
    QString LockedBase(const std::string& user, const std::string& owner,
                       const std::string& method = "128 --use-aes=n") {
        const QString plain = folder + "/plain.pdf", locked = folder + "/locked.pdf";
        // Two pages from the same image; inserting one more image later gives three.
        TBuildPdfbyImages base({image, image});
        EXPECT_EQ(base.Build(plain, false), TBuildResult::Completed);
        // --allow-weak-crypto lets qpdf write RC4, the default method here.
        EXPECT_EQ(test::RunTool("qpdf --allow-weak-crypto --encrypt '" + user + "' '" + owner +
                                "' " + method + " -- '" + plain.toStdString() + "' '" +
                                locked.toStdString() + "'")
                      .status,
                  0);
        return locked;
    }

    QString folder, image, lastError;
    TImagetoPdfSettings settings;
    TSecuritySet application;
    TmVXLayout layout;
};

// A null string turns a password off, while an empty but non-null one turns it on with nothing in
// it, which the missing-password cases rely on.
TVXSecurity Protect(const QString& open, const QString& permissions,
                    int level = TVXSecurity::lvRc4Bits128) {
    TVXSecurity security;
    security.encryptionLevel = level;
    security.encrypt = true;
    security.useOpenPassword = !open.isNull();
    security.openPassword = open;
    security.usePermissionsPassword = !permissions.isNull();
    security.permissionsPassword = permissions;
    return security;
}

TEST_F(Protection, ProtectionThatCannotBeAppliedWritesNothing) {
    struct Case {
        QString open, permissions;  // null: not used
        const char* reason;         // empty: the build succeeds
        int level = TVXSecurity::lvRc4Bits128;
    };
    const QString none;
    const QString cyrillicChinese = QStringLiteral("пароль密码");
    // The RC4 levels refuse characters they cannot encode and name them with their code points.
    // AES-128 also refuses the mixed Cyrillic and Chinese password, while AES-256 accepts it.
    // AES-256 still refuses a bell character. Lengths are capped at 32 characters for RC4 and
    // below 128 UTF-8 bytes for AES-256, where 127 passes.
    for (const Case& c : {
             Case{"пароль", none, "\"п\" (U+043F), \"а\" (U+0430)"},
             Case{cyrillicChinese, none, "RC4 protection cannot hold", TVXSecurity::lvRc4Bits40},
             Case{cyrillicChinese, none, "AES-128 protection cannot hold", TVXSecurity::lvAes128},
             Case{none, QString(33, 'x'), "33 characters; RC4 protection holds at most 32"},
             Case{none, QString(128, 'x'), "128 bytes in UTF-8; AES-256 protection holds at most",
                  TVXSecurity::lvAes256},
             Case{QStringLiteral("bell\a"), none, "AES-256 protection does not allow",
                  TVXSecurity::lvAes256},
             Case{"", none, "the open password is missing"},
             Case{"open", "", "the permissions password is missing"},
             Case{"s3cret", QString(32, 'o'), ""},
             Case{cyrillicChinese, QString(127, 'o'), "", TVXSecurity::lvAes256},
         }) {
        const QString out = folder + "/out.pdf";
        // Removed first so the existence check below sees only this build's output.
        QFile::remove(out);
        const TBuildResult result =
            Build(out, TVXProperties(), Protect(c.open, c.permissions, c.level));
        const std::string label = c.open.toStdString() + " / " + c.permissions.toStdString();
        // A non-empty reason means the build must not complete, must leave no file and must report
        // that reason.
        if (*c.reason) {
            EXPECT_NE(result, TBuildResult::Completed) << label;
            EXPECT_FALSE(QFileInfo::exists(out)) << label;
            EXPECT_TRUE(lastError.contains(QString::fromUtf8(c.reason)))
                << label << ": " << lastError.toStdString();
            continue;
        }
        ASSERT_EQ(result, TBuildResult::Completed) << lastError.toStdString();
        const std::string shown =
            Tool("qpdf --show-encryption --password='" + c.open.toStdString() + "'", out);
        // R = 6 is AES-256, and R = 3 is the 128-bit RC4 of the other passing case.
        EXPECT_NE(shown.find(c.level == TVXSecurity::lvAes256 ? "R = 6" : "R = 3"),
                  std::string::npos)
            << shown;
        // Opening with the open password shows it became the user password.
        EXPECT_NE(shown.find("Supplied password is user password"), std::string::npos) << shown;
    }
}

TEST(PasswordProblem, NamesWhatRc4CannotHold) {
    struct Case {
        QString password;
        const char* problem;  // empty: none
    };
    for (const Case& c : {
             // Only characters missing from RC4's encoding are listed, each once and in order, so
             // the repeated ж appears a single time.
             Case{"plain ASCII ~!", ""},
             Case{"Zoë € œ • ™", ""},  // PDFDocEncoding has them all
             Case{QString(32, 'a'), ""},
             Case{"aжbжc😀",
                  "open password holds characters that RC4 protection cannot hold: "
                  "\"ж\" (U+0436), \"😀\" (U+1F600)"},
             Case{QStringLiteral("bell\a"), "cannot hold: U+0007"},
             Case{QString(33, 'a'), "the open password has 33 characters"},
         }) {
        TVXSecurity security = Protect(c.password, QString());
        // PasswordProblem is checked on its own, outside a build, with the password as the open
        // password.
        const QString problem = security.PasswordProblem();
        if (!*c.problem) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
        }
        // Passwords not in use, or no protection at all, are never looked at.
        security.useOpenPassword = false;
        EXPECT_TRUE(security.PasswordProblem().isEmpty());
        security.useOpenPassword = true;
        security.encrypt = false;
        EXPECT_TRUE(security.PasswordProblem().isEmpty());
    }
}

TEST(SecurityApply, AnEncryptTheEngineRefusesSaysWhy) {
    pdf::TVellix engine;
    const TVXSecurity security = Protect("first", QString());
    // The first Apply encrypts the engine, so a second call on the same engine is refused.
    ASSERT_TRUE(security.Apply(engine));
    QString why;
    EXPECT_FALSE(security.Apply(engine, &why)) << "code 103: already encrypted";
    // The reason is the text EncryptErrorText gives for the engine's already-encrypted code.
    EXPECT_EQ(why, EncryptErrorText(pdf::TVellix::kEncryptAlreadyEncrypted));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(Protection, InsertOpensTheExistingPdfWithoutItsOldProtection) {
    struct Case {
        std::string user, owner;                 // the existing PDF's passwords
        QString given;                           // the password the insert is given
        QString newOpen;                         // null: no new protection
        const char* refused;                     // empty: the insert succeeds
        std::string method = "128 --use-aes=n";  // how qpdf protected it
    };
    // Either the user or the owner password opens an RC4, AES-128 or AES-256 base, and a wrong one
    // is refused even when the user password is empty.
    for (const Case& c : {
             Case{"old-user", "old-owner", "old-user", "new-pw", ""},
             Case{"old-user", "old-owner", "old-owner", QString(), ""},
             Case{"old-user", "old-owner", "wrong", QString(), "password was not accepted"},
             // The empty password opens it, but the one given must be right as well.
             Case{"", "old-owner", "wrong", QString(), "password was not accepted"},
             Case{"old-user", "old-owner", "old-user", QString(), "", "128 --use-aes=y"},
             Case{"old-user", "old-owner", "old-owner", "new-pw", "", "128 --use-aes=y"},
             Case{"old-user", "old-owner", "old-owner", QString(), "", "256"},
             Case{"old-user", "old-owner", "old-user", "new-pw", "", "256"},
             Case{"", "old-owner", "", QString(), "", "256"},
             Case{"old-user", "old-owner", "wrong", QString(), "password was not accepted", "256"},
         }) {
        const QString locked = LockedBase(c.user, c.owner, c.method);
        const QString out = folder + "/inserted.pdf";
        QFile::remove(out);
        // New protection, when asked for, is AES-256 with only an open password.
        const TVXSecurity security = c.newOpen.isNull()
                                         ? TVXSecurity()
                                         : Protect(c.newOpen, QString(), TVXSecurity::lvAes256);
        // The existing PDF and the password it is opened with go to the build together with any
        // new protection.
        const TBuildResult result = Build(out, TVXProperties(), security, locked, c.given);
        const std::string label =
            c.method + " " + c.user + "/" + c.owner + " given " + c.given.toStdString();
        if (*c.refused) {
            // A refused password cancels the build rather than failing it, and no file is left.
            EXPECT_EQ(result, TBuildResult::Cancelled) << label;
            EXPECT_FALSE(QFileInfo::exists(out)) << label;
            EXPECT_TRUE(lastError.contains(QString::fromUtf8(c.refused)))
                << label << ": " << lastError.toStdString();
            continue;
        }
        ASSERT_EQ(result, TBuildResult::Completed) << label << ": " << lastError.toStdString();
        if (c.newOpen.isNull()) {
            // Opening removed the old protection, and nothing new was asked for.
            EXPECT_NE(Tool("qpdf --show-encryption", out).find("File is not encrypted"),
                      std::string::npos)
                << label;
            // The output must also pass qpdf's check and hold the base's two pages plus the
            // inserted one.
            test::ExpectQpdfClean(out.toStdString());
            EXPECT_NE(Tool("pdfinfo", out).find("Pages:           3"), std::string::npos);
            continue;
        }
        const std::string shown =
            Tool("qpdf --show-encryption --password=" + c.newOpen.toStdString(), out);
        EXPECT_NE(shown.find("Supplied password is user password"), std::string::npos)
            << label << "\n"
            << shown;
        // Neither of the base's passwords may open the result.
        for (const std::string& old : {c.user, c.owner}) {
            EXPECT_NE(
                test::RunTool("qpdf --check --password='" + old + "' '" + out.toStdString() + "'")
                    .status,
                0)
                << "the old password " << old << " no longer opens it";
        }
        test::ToolResult check = test::RunTool(
            "qpdf --check --password=" + c.newOpen.toStdString() + " '" + out.toStdString() + "'");
        EXPECT_EQ(check.status, 0) << label << "\n" << check.output;
        // A clean check prints no warning as well as exiting with 0.
        EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << label << "\n" << check.output;
        EXPECT_NE(shown.find("R = 6"), std::string::npos) << "protected with AES-256";
        EXPECT_NE(Tool("pdfinfo -upw " + c.newOpen.toStdString(), out).find("Pages:           3"),
                  std::string::npos);
    }
}

TEST_F(Protection, InsertKeepsTheDocumentInformationUnlessTheSettingsGiveAValue) {
    // Every field of the base is set, Creator and Producer included, so the check shows which ones
    // the insert keeps.
    TVXProperties original;
    original.Title = "Old title";
    original.Author = "Old author";
    original.Subject = "Old subject";
    original.Keywords = "old, words";
    original.Creator = "Scanner tool";
    original.Producer = "Other maker";
    const QString base = folder + "/base.pdf";
    ASSERT_EQ(Build(base, original, TVXSecurity()), TBuildResult::Completed);

    TVXProperties changes;  // what an insert hands over: only the title is set
    changes.Title = "New title";
    const QString out = folder + "/inserted.pdf";
    ASSERT_EQ(Build(out, changes, TVXSecurity(), base), TBuildResult::Completed)
        << lastError.toStdString();
    const std::string info = Tool("pdfinfo", out);
    // Only the title changes; the five fields the insert leaves empty keep the base's values,
    // matched against pdfinfo's padded lines.
    for (const char* line : {"Title:           New title", "Author:          Old author",
                             "Subject:         Old subject", "Keywords:        old, words",
                             "Creator:         Scanner tool", "Producer:        Other maker"}) {
        EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
    }
}

}  // namespace
}  // namespace picadex
