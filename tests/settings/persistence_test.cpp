// Saving and loading through a temporary settings file: representation, round trip, damaged
// and out-of-range values, never-stored names, objects without a key, failed saves.
#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>

#include <gtest/gtest.h>

#include <cmath>

#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"
#include "test_support.h"

namespace picadex {
namespace {

// No keeper is attached here, so password properties are never stored in these tests.
template <class T>
void attach(T& s, const test::TempIni& ini) {
    s.RegistryKey = QStringLiteral("Setting");
    s.setLocation(ini.location());
}

// Gives every stored property a valid value different from its default; doubles carry
// 15 significant digits.
void setNonDefaults(TBaseSettings& s) {
    // n is the 1-based position of the property. It makes unruled integers and doubles differ from
    // one property to the next: current plus n, or 1.23456789012345 times n.
    int n = 0;
    for (const TPublishedProperty& p : s.storedProperties()) {
        ++n;
        const QVariant current = p.meta.read(&s);
        // rule is null when the property has no value rule.
        const TValueRule* rule = findValueRule(s.valueRules(), p.name());
        QVariant next;
        switch (p.kind) {
            case TPropertyKind::Boolean:
                next = !current.toBool();
                break;
            case TPropertyKind::Enumeration: {
                const QMetaEnum e = p.meta.enumerator();
                next = e.value(e.keyCount() - 1);
                break;
            }
            // With an allowed list, the value is its last entry, or its first when the last equals
            // the current value. With a range, it is min unless that equals the current value,
            // then max; for example, range 1..100 with current 1 gives 100. Without a rule it is
            // the current value plus n.
            case TPropertyKind::Integer: {
                int v = current.toInt() + n;
                if (rule != nullptr && !rule->allowed.empty()) {
                    v = rule->allowed.back() != current.toInt() ? rule->allowed.back()
                                                                : rule->allowed.front();
                } else if (rule != nullptr) {
                    v = static_cast<int>(rule->min) != current.toInt()
                            ? static_cast<int>(rule->min)
                            : static_cast<int>(rule->max);
                }
                next = v;
                break;
            }
            case TPropertyKind::Double: {
                double v = 1.23456789012345 * n;
                // With a rule, the value sits 0.123456789012345 of the way into the range; for
                // example, min 0 and max 10 give 1.23456789012345.
                if (rule != nullptr) v = rule->min + (rule->max - rule->min) * 0.123456789012345;
                // Exactly 15 significant digits, which the store must keep.
                next = QString::number(v, 'g', 15).toDouble();
                break;
            }
            case TPropertyKind::String:
                // The text holds a non-ASCII letter, quotes, the characters ; = @, CR LF and a
                // backslash, which the file format must escape and read back unchanged. Adding the
                // property name makes every string different.
                next = QStringLiteral("%1 é, \"q\" @x;\r\nline=2 \\ end")
                           .arg(QLatin1StringView(p.name()));
                break;
            default:
                // FAIL returns from this void function, so the remaining properties are left
                // unset.
                FAIL() << "unexpected kind for " << p.name();
        }
        // Guards against a value that equals the current one, which would let round-trip tests
        // pass without proving anything.
        ASSERT_NE(next, current) << p.name();
        ASSERT_TRUE(p.meta.write(&s, next)) << p.name();
    }
}

// Doubles are compared as numbers and all other kinds by their text. withPasswords set to false
// skips password properties, which are not stored without a keeper.
void expectSameStoredValues(const TBaseSettings& a, const TBaseSettings& b,
                            bool withPasswords = true) {
    for (const TPublishedProperty& p : a.storedProperties()) {
        if (!withPasswords && a.isPassword(QLatin1StringView(p.name()))) continue;
        SCOPED_TRACE(p.name());
        const QVariant va = p.meta.read(&a);
        const QVariant vb = p.meta.read(&b);
        if (p.kind == TPropertyKind::Double) {
            EXPECT_EQ(va.toDouble(), vb.toDouble());
        } else {
            EXPECT_EQ(va.toString(), vb.toString());
        }
    }
}

TEST(SettingsPersistence, FreshSaveWritesEveryValueInItsKind) {
    test::TempIni ini;
    TImagetoPdfSettings conversion;
    TSecuritySet application;
    attach(conversion, ini);
    attach(application, ini);
    ASSERT_TRUE(conversion.SaveToRegistry().ok);
    ASSERT_TRUE(application.SaveToRegistry().ok);

    // 95 + 33 properties, less the three passwords kept in the keyring.
    EXPECT_EQ(ini.keys().size(), 95 + 33 - 3);
    // Shows the stored text form: booleans as 0 or 1, enumerations as their integer value, doubles
    // in short decimal form and strings as written.
    const struct {
        const char* name;
        const char* text;
    } rows[] = {
        {"AutoPortrait", "0"},
        {"ScanFirst", "1"},
        {"ConvertBWValue", "200"},
        {"hExifRotate", "1"},
        {"bmType", "0"},
        {"ApappendPosition", "0"},
        {"ScanSupport", "0"},
        {"FTPPort", "21"},
        {"pwidth", "8.27"},
        {"marTop", "0.1"},
        {"RotationAngle", "0"},
        {"htmpbasename", "Attachment"},
        {"IEoutSaveName", "{#:000}_{basename}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ini.value(QString::fromLatin1(row.name)).toString(), QLatin1StringView(row.text));
    }
}

TEST(SettingsPersistence, SaveAndLoadRoundTripEveryProperty) {
    test::TempIni ini;
    TImagetoPdfSettings conversion;
    TSecuritySet application;
    setNonDefaults(conversion);
    setNonDefaults(application);
    // -1 is set after setNonDefaults because it is a special value that loading keeps; the limits
    // test shows -7 being raised to 1.
    conversion.APappendPage = -1;
    conversion.bmType = TImagetoPdfSettings::bm_fullname;
    attach(conversion, ini);
    attach(application, ini);
    ASSERT_TRUE(conversion.SaveToRegistry().ok);
    ASSERT_TRUE(application.SaveToRegistry().ok);
    EXPECT_EQ(ini.value(QStringLiteral("APappendPage")).toString(), QStringLiteral("-1"));
    // bm_fullname is stored as its integer value, 2.
    EXPECT_EQ(ini.value(QStringLiteral("bmType")).toString(), QStringLiteral("2"));

    TImagetoPdfSettings conversion2;
    TSecuritySet application2;
    attach(conversion2, ini);
    attach(application2, ini);
    const TStorageResult r1 = conversion2.LoadFromRegistry();
    const TStorageResult r2 = application2.LoadFromRegistry();
    EXPECT_TRUE(r1.ok && r2.ok);
    // skipped and adjusted list property names. A clean round trip must produce neither.
    EXPECT_TRUE(r1.skipped.isEmpty() && r1.adjusted.isEmpty())
        << r1.skipped.join(',').toStdString() << r1.adjusted.join(',').toStdString();
    EXPECT_TRUE(r2.skipped.isEmpty() && r2.adjusted.isEmpty());
    // Passwords have no keeper here, so they are not stored.
    expectSameStoredValues(conversion, conversion2, false);
    expectSameStoredValues(application, application2, false);
    EXPECT_EQ(conversion2.APappendPage, -1);
    EXPECT_EQ(conversion2.bmType, TImagetoPdfSettings::bm_fullname);
    EXPECT_TRUE(conversion2.scopenpwd.isEmpty());
}

TEST(SettingsPersistence, DoublesKeepFifteenSignificantDigits) {
    // Includes tiny, large and negative values, and 0.1 + 0.2, which must read back equal at 15
    // digits because both print as 0.3.
    const double values[] = {
        3.14159265358979, 0.000123456789012345, 123456789.012345, 1e-7, 4.29999999999999, -2.5,
        0.1 + 0.2};
    for (double v : values) {
        SCOPED_TRACE(v);
        test::TempIni ini;
        TImagetoPdfSettings a;
        attach(a, ini);
        a.ScanDpiX = v;
        ASSERT_TRUE(a.SaveToRegistry().ok);
        TImagetoPdfSettings b;
        attach(b, ini);
        ASSERT_TRUE(b.LoadFromRegistry().ok);
        EXPECT_EQ(QString::number(b.ScanDpiX, 'g', 15), QString::number(v, 'g', 15));
    }
}

// Saving twice must give identical bytes, so key order and number formatting have to be
// deterministic.
TEST(SettingsPersistence, SavingTwiceWritesTheSameFile) {
    test::TempIni ini;
    TImagetoPdfSettings s;
    setNonDefaults(s);
    attach(s, ini);
    ASSERT_TRUE(s.SaveToRegistry().ok);
    const QByteArray first = ini.bytes();
    ASSERT_TRUE(s.SaveToRegistry().ok);
    EXPECT_EQ(ini.bytes(), first);
}

TEST(SettingsPersistence, ADeletedValueRestoresOnlyThatDefault) {
    // Each name is removed in its own fresh file. The loaded object must match the defaults for
    // that one property only, and the saved values for every other property.
    const char* removed[] = {"pwidth", "FlipHori", "htmpbasename", "bmType", "LayoutPageW"};
    for (const char* name : removed) {
        SCOPED_TRACE(name);
        test::TempIni ini;
        TImagetoPdfSettings saved;
        setNonDefaults(saved);
        attach(saved, ini);
        ASSERT_TRUE(saved.SaveToRegistry().ok);
        ini.removeValue(QString::fromLatin1(name));

        TImagetoPdfSettings loaded;
        attach(loaded, ini);
        ASSERT_TRUE(loaded.LoadFromRegistry().ok);
        const TImagetoPdfSettings defaults;
        for (const TPublishedProperty& p : loaded.storedProperties()) {
            if (loaded.isPassword(QLatin1StringView(p.name()))) continue;
            const TBaseSettings& expected =
                qstrcmp(p.name(), name) == 0 ? static_cast<const TBaseSettings&>(defaults) : saved;
            EXPECT_EQ(p.meta.read(&loaded).toString(), p.meta.read(&expected).toString())
                << p.name();
        }
    }
}

struct BadValueRow {
    const char* name;
    QVariant stored;
};

TEST(SettingsPersistence, UnreadableValuesAreSkippedAndTheRestLoads) {
    // Covers non-numbers, digit grouping ("1.234,5" is rejected although "8,5" is accepted below),
    // nan, double overflow, trailing garbage, empty text, integer overflow, enumeration values out
    // of range or given by an unknown name, byte arrays, and a list stored for a scalar.
    const BadValueRow rows[] = {
        {"pwidth", QStringLiteral("eight")},
        {"pwidth", QStringLiteral("1.234,5")},
        {"pwidth", QStringLiteral("nan")},
        {"pwidth", QStringLiteral("1e999")},
        {"ConvertBWValue", QStringLiteral("12x")},
        {"ConvertBWValue", QStringLiteral("")},
        {"FTPPort", QStringLiteral("99999999999")},
        {"AutoPortrait", QStringLiteral("maybe")},
        {"bmType", QStringLiteral("7")},
        {"bmType", QStringLiteral("-1")},
        {"bmType", QStringLiteral("bm_nothing")},
        {"ScanSupport", QStringLiteral("2")},
        {"hJpegQ", QVariant(QByteArray("\x01\x02", 2))},
        {"vxpTitle", QVariant(QByteArray("\x01\x02", 2))},
        {"LayoutPageW", QVariant(QStringList{QStringLiteral("1"), QStringLiteral("2")})},
        {"ordering", QStringLiteral("1.5")},
    };
    for (const BadValueRow& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " = " + row.stored.toString().toStdString());
        test::TempIni ini;
        ini.setValue(QString::fromLatin1(row.name), row.stored);
        ini.setValue(QStringLiteral("hSubject"), QStringLiteral("still loaded"));
        ini.setValue(QStringLiteral("MutiOutDir"), QStringLiteral("also loaded"));

        TImagetoPdfSettings conversion;
        TSecuritySet application;
        attach(conversion, ini);
        attach(application, ini);
        // Finds the owner of the property by asking the conversion meta-object, and otherwise
        // assumes the application object.
        TBaseSettings& target = conversion.metaObject()->indexOfProperty(row.name) >= 0
                                    ? static_cast<TBaseSettings&>(conversion)
                                    : static_cast<TBaseSettings&>(application);
        // A rejected value must leave the property unchanged and put its name in skipped, while
        // hSubject and MutiOutDir in the same group still load.
        const QVariant before = target.property(row.name);
        const TStorageResult r1 = conversion.LoadFromRegistry();
        const TStorageResult r2 = application.LoadFromRegistry();
        EXPECT_TRUE(r1.ok && r2.ok);
        EXPECT_EQ(target.property(row.name), before);
        EXPECT_TRUE((r1.skipped + r2.skipped).contains(QLatin1StringView(row.name)));
        EXPECT_EQ(conversion.hSubject, QStringLiteral("still loaded"));
        EXPECT_EQ(application.MutiOutDir, QStringLiteral("also loaded"));
    }
}

struct LimitRow {
    const char* name;
    const char* stored;
    QVariant expected;
};

TEST(SettingsPersistence, OutOfRangeValuesAreBroughtInsideTheirLimits) {
    // Out-of-range values are corrected, not skipped. Some are clamped to the nearest bound
    // (FTPPort 70000 gives 65535). Others fall back instead (LayoutPageNum 5 gives 1, SRRangeMode
    // 6 gives 0). APappendPage accepts -1 but raises -7 and 0 to 1.
    const LimitRow rows[] = {
        {"LayoutPageW", "0", 1},     {"LayoutPageH", "-3", 1},    {"LayoutPageW", "1000000", 100},
        {"LayoutPageNum", "5", 1},   {"LayoutPageNum", "0", 1},   {"LayoutPageNum", "99", 99},
        {"LayoutPageNum", "16", 16}, {"defaultDPI", "0", 1},      {"hMaxDpi", "-96", 1},
        {"FTPPort", "0", 1},         {"FTPPort", "70000", 65535}, {"hResampleFilter", "12", 9},
        {"olOpenZoom", "-1", 0},     {"MLastBuildType", "8", 0},  {"hOutputtype", "4", 0},
        {"APappendPage", "0", 1},    {"APappendPage", "-7", 1},   {"APappendPage", "-1", -1},
        {"APappendPage", "12", 12},  {"hJpegQ", "0", 1},          {"ConvertBWValue", "300", 255},
        {"DeskewAngle", "91", 90},   {"pwidth", "0", 3.0 / 72.0}, {"pheigth", "-11.69", 3.0 / 72.0},
        {"pageTop", "-1", 0.0},      {"pageLeft", "9", 4.3},      {"SRRangeMode", "5", 5},
        {"SRRangeMode", "6", 0},     {"FTPSecure", "3", 0},       {"FTPSecure", "2", 2},
    };
    for (const LimitRow& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " = " + row.stored);
        test::TempIni ini;
        ini.setValue(QString::fromLatin1(row.name), QString::fromLatin1(row.stored));
        TImagetoPdfSettings conversion;
        TSecuritySet application;
        attach(conversion, ini);
        attach(application, ini);
        const TStorageResult r1 = conversion.LoadFromRegistry();
        const TStorageResult r2 = application.LoadFromRegistry();
        EXPECT_TRUE(r1.ok && r2.ok);
        EXPECT_TRUE((r1.skipped + r2.skipped).isEmpty());
        const TBaseSettings& target = conversion.metaObject()->indexOfProperty(row.name) >= 0
                                          ? static_cast<const TBaseSettings&>(conversion)
                                          : static_cast<const TBaseSettings&>(application);
        EXPECT_EQ(target.property(row.name), row.expected);
        // A name must appear in adjusted only when the value changed. For example, SRRangeMode "5"
        // stays 5 and is not listed, while pageTop "-1" becomes 0 and is listed.
        const bool changed = row.expected.toString() != QLatin1StringView(row.stored);
        EXPECT_EQ((r1.adjusted + r2.adjusted).contains(QLatin1StringView(row.name)), changed);
    }
}

TEST(SettingsPersistence, DecimalCommaIsReadQuotedOrNot) {
    // A decimal comma is accepted whether or not it is quoted, and spaces inside quotes are
    // trimmed.
    const struct {
        QByteArray line;
        double expected;
    } rows[] = {
        {"pwidth=\"8,5\"", 8.5},
        {"pwidth=8,5", 8.5},
        {"pwidth=8.5", 8.5},
        {"pwidth=\" 7.25 \"", 7.25},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line.toStdString());
        test::TempIni ini;
        ini.writeBytes("[Setting]\n" + row.line + "\n");
        TImagetoPdfSettings s;
        attach(s, ini);
        const TStorageResult r = s.LoadFromRegistry();
        EXPECT_TRUE(r.ok && r.skipped.isEmpty());
        EXPECT_DOUBLE_EQ(s.pwidth, row.expected);
    }
}

TEST(SettingsPersistence, NeverStoredNamesAreNeitherReadNorWritten) {
    test::TempIni ini;
    // RegistryKey, AutoLoad, Name and Tag appear in two letter cases. Loading ignores all of them,
    // so the key set by attach, AutoLoad true, the name set before the load and Tag 0 all remain.
    ini.writeBytes(
        "[Setting]\nregistrykey=Elsewhere\nRegistryKey=Elsewhere\nAUTOLOAD=0\nautoload=0\n"
        "name=Intruder\nNAME=Intruder\nTAG=7\ntag=7\nhSubject=kept\n");
    TImagetoPdfSettings s;
    attach(s, ini);
    s.setName(QStringLiteral("conversion"));
    ASSERT_TRUE(s.LoadFromRegistry().ok);
    EXPECT_EQ(s.RegistryKey, QStringLiteral("Setting"));
    EXPECT_TRUE(s.AutoLoad);
    EXPECT_EQ(s.Name(), QStringLiteral("conversion"));
    EXPECT_EQ(s.Tag, 0);
    EXPECT_EQ(s.hSubject, QStringLiteral("kept"));

    test::TempIni fresh;
    TImagetoPdfSettings c;
    TSecuritySet a;
    attach(c, fresh);
    attach(a, fresh);
    c.Tag = 3;
    c.setName(QStringLiteral("named"));
    ASSERT_TRUE(c.SaveToRegistry().ok);
    ASSERT_TRUE(a.SaveToRegistry().ok);
    for (const QString& key : fresh.keys()) {
        EXPECT_FALSE(TBaseSettings::isNeverStored(key)) << key.toStdString();
    }
    const QByteArray text = fresh.bytes().toLower();
    // The search runs on lowercased text. Anchoring name= and tag= at the start of a line keeps
    // keys such as htmpbasename and IEoutSaveName from matching.
    for (const char* name : {"registrykey", "autoload", "\nname=", "\ntag="}) {
        EXPECT_FALSE(text.contains(name)) << name;
    }
}

TEST(SettingsPersistence, AnObjectWithoutAKeyNeverTouchesStorage) {
    test::TempIni ini;
    // With RegistryKey empty, save and load report success but create neither the file nor its
    // folder.
    TImagetoPdfSettings s;
    s.setLocation(ini.location());
    s.hSubject = QStringLiteral("in memory");
    EXPECT_TRUE(s.SaveToRegistry().ok);
    EXPECT_TRUE(s.LoadFromRegistry().ok);
    EXPECT_FALSE(QFileInfo::exists(ini.path()));
    EXPECT_TRUE(QDir(ini.dir().path()).isEmpty());

    // An existing file is neither read nor changed.
    ini.writeBytes("[Setting]\nhSubject=from file\n");
    const QByteArray before = ini.bytes();
    EXPECT_TRUE(s.LoadFromRegistry().ok);
    EXPECT_TRUE(s.SaveToRegistry().ok);
    // The load did not pick up "from file", and the save did not overwrite the file.
    EXPECT_EQ(s.hSubject, QStringLiteral("in memory"));
    EXPECT_EQ(ini.bytes(), before);
}

TEST(SettingsPersistence, AFailedSaveIsReported) {
    test::TempIni ini;
    // A regular file where a folder should be: the settings file cannot be created.
    ini.writeBytes("not a folder");
    TImagetoPdfSettings s;
    s.RegistryKey = QStringLiteral("Setting");
    s.setLocation(TSettingsLocation::iniFile(ini.path() + QStringLiteral("/settings.ini")));
    const TStorageResult r = s.SaveToRegistry();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(ini.path())) << r.error.toStdString();
}

TEST(SettingsPersistence, UnknownValuesInTheGroupAreLeftAlone) {
    test::TempIni ini;
    // Keys in the group that are not properties survive a load and a save.
    ini.setValue(QStringLiteral("SomethingElse"), QStringLiteral("foreign"));
    TImagetoPdfSettings s;
    attach(s, ini);
    ASSERT_TRUE(s.LoadFromRegistry().ok);
    ASSERT_TRUE(s.SaveToRegistry().ok);
    EXPECT_EQ(ini.value(QStringLiteral("SomethingElse")).toString(), QStringLiteral("foreign"));
}

}  // namespace
}  // namespace picadex
