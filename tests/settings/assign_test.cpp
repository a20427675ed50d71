// Assign copies published properties between settings objects of fitting classes, and
// RestoreDefaults puts the constructor values back.
#include <gtest/gtest.h>

#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"

namespace picadex {
namespace {

// A descendant adds a property of its own; Assign from it must still work.
class TExtendedSettings : public TImagetoPdfSettings {
    Q_OBJECT
    Q_PROPERTY(int Extra MEMBER Extra)
  public:
    using TImagetoPdfSettings::TImagetoPdfSettings;
    // A property the base class lacks, so the two classes' property sets differ.
    int Extra = 5;
};

// Besides every stored property, Assign carries Tag, RegistryKey and AutoLoad but leaves the
// target's name. The source values are non-defaults, including CR LF text, a negative page and
// enumeration values past the first, so a missed copy shows.
TEST(SettingsAssign, CopiesEveryPropertyButName) {
    TImagetoPdfSettings source;
    source.setName(QStringLiteral("source"));
    source.Tag = 42;
    source.RegistryKey = QStringLiteral("Elsewhere");
    source.AutoLoad = false;
    source.pwidth = 3.5;
    source.bmType = TImagetoPdfSettings::bm_shortname;
    source.ApappendPosition = TImagetoPdfSettings::ap_after;
    source.hEmaiBody = QStringLiteral("line 1\r\nline 2");
    source.scopenpwd = QStringLiteral("secret");
    source.FlipVert = true;
    source.APappendPage = -1;

    TImagetoPdfSettings target;
    target.setName(QStringLiteral("target"));
    QString error;
    ASSERT_TRUE(target.Assign(source, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(target.Name(), QStringLiteral("target"));
    EXPECT_EQ(target.Tag, 42);
    EXPECT_EQ(target.RegistryKey, QStringLiteral("Elsewhere"));
    EXPECT_FALSE(target.AutoLoad);
    for (const TPublishedProperty& p : source.storedProperties()) {
        EXPECT_EQ(p.meta.read(&target), p.meta.read(&source)) << p.name();
    }
}

TEST(SettingsAssign, AcceptsADescendantAndRejectsOtherClasses) {
    TExtendedSettings derived;
    derived.hJpegQ = 12;
    TImagetoPdfSettings base;
    // A descendant is an accepted source.
    EXPECT_TRUE(base.Assign(derived));
    EXPECT_EQ(base.hJpegQ, 12);

    // The reverse direction and unrelated classes fail and change nothing.
    TExtendedSettings narrow;
    base.hJpegQ = 77;
    QString error;
    // The error names the source class first, then the target, and hJpegQ keeps its default of 85.
    EXPECT_FALSE(narrow.Assign(base, &error));
    EXPECT_EQ(error, QStringLiteral("Cannot assign a TImagetoPdfSettings to a TExtendedSettings"));
    EXPECT_EQ(narrow.hJpegQ, 85);

    TSecuritySet other;
    other.Tag = 9;
    EXPECT_FALSE(base.Assign(other, &error));
    EXPECT_EQ(error, QStringLiteral("Cannot assign a TSecuritySet to a TImagetoPdfSettings"));
    // Tag stays 0, so a rejected Assign copies nothing at all.
    EXPECT_EQ(base.Tag, 0);
}

TEST(SettingsAssign, RestoreDefaultsResetsStoredPropertiesOnly) {
    TImagetoPdfSettings s;
    s.RegistryKey = QStringLiteral("Setting");
    s.Tag = 4;
    s.pwidth = 1;
    s.scopenpwd = QStringLiteral("pw");
    s.bmType = TImagetoPdfSettings::bm_fullname;
    s.ConvertBWValue = 10;
    // Each stored property is compared with a freshly constructed object, while RegistryKey and
    // Tag keep the values set before, so they are not among the reset properties.
    ASSERT_TRUE(s.RestoreDefaults());
    const TImagetoPdfSettings fresh;
    for (const TPublishedProperty& p : s.storedProperties()) {
        EXPECT_EQ(p.meta.read(&s), p.meta.read(&fresh)) << p.name();
    }
    EXPECT_EQ(s.RegistryKey, QStringLiteral("Setting"));
    EXPECT_EQ(s.Tag, 4);
}

}  // namespace
}  // namespace picadex

#include "assign_test.moc"
