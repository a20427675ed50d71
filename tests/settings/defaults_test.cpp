// A fresh start gets every documented default, in declaration order, with the documented types.
#include <QCoreApplication>
#include <QMetaEnum>
#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

#include "settings/imageto_pdf_settings.h"
#include "settings/security_set.h"
#include "test_support.h"

namespace picadex {
namespace {

// One expected default: the property's name and its value, whose QVariant type must match the
// property's type exactly.
struct DefaultRow {
    const char* name;
    QVariant value;  // enumerations as their ordinal
};

// Builds a QString variant from UTF-8 text, so string rows carry the QString type that
// expectDefaults compares.
QVariant str(const char* text) {
    return QVariant(QString::fromUtf8(text));
}

// Built once on first use, and the rows must follow the declaration order of the stored
// properties. The literals are typed with care: 0.0 and 8.27 make double rows, while 200 and 85
// make int rows. So ScanDpiX must default to the double 0.0, while ScanColorType is the int 0. The
// enumeration rows bmType and ApappendPosition hold ordinal 0.
const std::vector<DefaultRow>& conversionDefaults() {
    static const std::vector<DefaultRow> rows = {
        {"RotationAngle", 0.0},
        {"AutoPortrait", false},
        {"AutoLandscape", false},
        {"FlipHori", false},
        {"FlipVert", false},
        {"Grayscale", false},
        {"Negative", false},
        {"ConvertBW", false},
        {"ConvertBWValue", 200},
        {"hExifRotate", true},
        {"hSmallCompress", true},
        {"hJpegQ", 85},
        {"hMaxDpi", 96},
        {"hResampleFilter", 9},
        {"hResampleWidth", 1500},
        {"hResampleHeight", 2000},
        {"hNormalCompress", true},
        {"hNormalJpegQ", 85},
        {"hNormalPNGQ", 9},
        {"hNormalBMPQ", 0},
        {"hNormalPCXQ", 0},
        {"hNormalTIFQ", 0},
        {"hNormalTGAQ", 0},
        {"defaultDPI", 96},
        {"pImagesize", true},
        {"PageSize", str("")},
        {"pCustom", false},
        {"pwidth", 8.27},
        {"pheigth", 11.69},
        {"iscross", false},
        {"LayoutPageNum", 1},
        {"LayoutPageW", 2},
        {"LayoutPageH", 4},
        {"ordering", 1},
        {"pageTop", 0.0},
        {"pageLeft", 0.0},
        {"pageRight", 0.0},
        {"pageBottom", 0.0},
        {"marTop", 0.1},
        {"marLeft", 0.1},
        {"marRight", 0.1},
        {"marBottom", 0.1},
        {"position", 1},
        {"vxpTitle", str("")},
        {"vxpSubjects", str("")},
        {"vxpAuthor", str("")},
        {"vxpKeywords", str("")},
        {"scencrypt", false},
        {"scisopenpwd", false},
        {"scopenpwd", str("")},
        {"scispermitpwd", false},
        {"scpermitpwd", str("")},
        {"scprintallow", 0},
        {"scchangeallow", 0},
        {"sccancopy", false},
        {"scaccessible", false},
        {"sclevel", 4},
        {"olPageMode", 0},
        {"olOpenZoom", 0},
        {"olOpenPage", 0},
        {"olFitWindowToPage", false},
        {"olCenterWindow", false},
        {"olFullScreen", false},
        {"olHidemenubar", false},
        {"olHidetoolbar", false},
        {"olHideWindowUI", false},
        {"bmAdd", false},
        {"bmType", 0},
        {"hOcr", false},
        {"hOcrLanguage", QStringLiteral("eng")},
        {"hRecipients", str("")},
        {"hSubject", str("")},
        {"hEmaiBody", str("")},
        {"htmpbasename", str("Attachment")},
        {"IEoutDir", str("")},
        {"Ieoutformat", 2},
        {"IEoutSaveName", str("{#:000}_{basename}")},
        {"IETiffCompress", 1},
        {"IEQualityJepg", 90},
        {"IEQualityTiffJepg", 90},
        {"APappendpdf", str("")},
        {"APappendPage", 1},
        {"ApappendPosition", 0},
        {"DeskewAngle", 30},
        {"hScannerJPGQ", 100},
        {"ScanFirst", true},
        {"ScanDpiX", 0.0},
        {"ScanDpiY", 0.0},
        {"ScanColorType", 0},
        {"ScanFrameLeft", 0.0},
        {"ScanFrameTop", 0.0},
        {"ScanFrameRight", 0.0},
        {"ScanFrameBottom", 0.0},
        {"hBurnDiscTitle", str("My PDF")},
        {"hBurnLastExeName", str("My PDF")},
    };
    return rows;
}

const std::vector<DefaultRow>& applicationDefaults() {
    // Applocation's default is the running executable's path, so this table needs a
    // QCoreApplication before its first call, and it is built once per process.
    static const std::vector<DefaultRow> rows = {
        {"hloadpdfpath", str("")},
        {"hSaveallpdfpath", str("")},
        {"hOutputtype", 0},
        {"hifWatermark", false},
        {"hScanner", str("")},
        {"hViewType", 0},
        {"hlastscanCheck", true},
        {"SnEnable", false},
        {"SnFileTransfer", false},
        {"SnCompatibity", false},
        {"SnMemoryHandle", false},
        {"SnBuffered", false},
        {"SnLogScan", false},
        {"SnLogPath", str("")},
        {"SnDeleteLastImg", false},
        {"MDChooseDir", str("")},
        {"MDSameDir", true},
        {"MDSubDiretory", false},
        {"MDCustom", false},
        {"MDOutDIR", str("")},
        {"MutiOutPatton", str("{#:000}{basename}")},
        {"MutiOutDir", str("")},
        {"SRRangeMode", 0},
        {"FTPServer", str("localhost")},
        {"FTPPort", 21},
        {"FTPUserName", str("")},
        {"FTPPassword", str("")},
        {"FTPPath", str("")},
        {"FTPSecure", 0},
        {"ScanSupport", 0},
        {"ScanSettingsSave", false},
        {"MLastBuildType", 0},
        {"Applocation", QVariant(QCoreApplication::applicationFilePath())},
    };
    return rows;
}

// Every stored property appears in `rows`, in the same order, with the row's type and value.
void expectDefaults(const TBaseSettings& s, const std::vector<DefaultRow>& rows) {
    const QList<TPublishedProperty> props = s.storedProperties();
    // The counts must match first, so the index loop below cannot read past either list, and an
    // added or dropped property fails here.
    ASSERT_EQ(props.size(), static_cast<qsizetype>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TPublishedProperty& p = props[static_cast<qsizetype>(i)];
        const DefaultRow& row = rows[i];
        SCOPED_TRACE(row.name);
        // ASSERT stops at the first name out of order, since every later row would then be
        // compared with the wrong property.
        ASSERT_STREQ(p.name(), row.name) << "declaration order";
        const QVariant actual = p.meta.read(&s);
        // An enumeration property reads back as its enum type, so the row holds a plain int and
        // only the ordinal is compared.
        if (p.kind == TPropertyKind::Enumeration) {
            EXPECT_EQ(row.value.metaType().id(), QMetaType::Int);
            EXPECT_EQ(actual.toInt(), row.value.toInt());
        } else {
            // Other kinds compare the metatype exactly, so a row written as 0 cannot stand for a
            // double default of 0.0.
            EXPECT_EQ(p.meta.metaType(), row.value.metaType()) << "type";
            EXPECT_EQ(actual, row.value);
        }
    }
}

TEST(SettingsDefaults, ConversionSettingsStartWithEveryDefault) {
    TImagetoPdfSettings s;
    expectDefaults(s, conversionDefaults());
}

TEST(SettingsDefaults, ApplicationSettingsStartWithEveryDefault) {
    TSecuritySet s;
    // Guards against comparing the Applocation row with an empty path.
    ASSERT_FALSE(QCoreApplication::applicationFilePath().isEmpty());
    expectDefaults(s, applicationDefaults());
}

// Loading from an ini with nothing in it must succeed, skip no value and leave every default
// untouched. Both objects use the same RegistryKey in the same file; the next test checks that
// their value names never collide.
TEST(SettingsDefaults, LoadingFromAFreshStoreKeepsEveryDefault) {
    test::TempIni ini;
    TImagetoPdfSettings conversion;
    TSecuritySet application;
    for (TBaseSettings* s :
         {static_cast<TBaseSettings*>(&conversion), static_cast<TBaseSettings*>(&application)}) {
        s->RegistryKey = QStringLiteral("Setting");
        s->setLocation(ini.location());
        const TStorageResult r = s->LoadFromRegistry();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.skipped.isEmpty());
    }
    expectDefaults(conversion, conversionDefaults());
    expectDefaults(application, applicationDefaults());
}

TEST(SettingsDefaults, TheTwoObjectsShareNoValueName) {
    TImagetoPdfSettings conversion;
    TSecuritySet application;
    const QList<TPublishedProperty> other = application.storedProperties();
    for (const TPublishedProperty& p : conversion.storedProperties()) {
        // findPublishedProperty returns null when the name is absent from the list.
        EXPECT_EQ(findPublishedProperty(other, QLatin1StringView(p.name())), nullptr) << p.name();
    }
}

// An enumeration property, the class that declares it, and its value names in order.
struct EnumRow {
    const QMetaObject* type;
    const char* property;
    QStringList names;
};

// Besides names and order, each enumerator's value must equal its position, so an ordinal in the
// store or in the default rows maps to the name at that index.
TEST(SettingsDefaults, EnumerationsKeepTheirValueNamesAndOrder) {
    const EnumRow rows[] = {
        {&TImagetoPdfSettings::staticMetaObject,
         "bmType",
         {"bm_namewithoutext", "bm_shortname", "bm_fullname"}},
        {&TImagetoPdfSettings::staticMetaObject, "ApappendPosition", {"ap_before", "ap_after"}},
        {&TSecuritySet::staticMetaObject, "ScanSupport", {"ieaTWain", "ieaWIA"}},
    };
    for (const EnumRow& row : rows) {
        SCOPED_TRACE(row.property);
        const QList<TPublishedProperty> props = publishedProperties(*row.type);
        const TPublishedProperty* p = findPublishedProperty(props, row.property);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->kind, TPropertyKind::Enumeration);
        EXPECT_EQ(p->enumNames(), row.names);
        for (int i = 0; i < row.names.size(); ++i) {
            EXPECT_EQ(p->meta.enumerator().value(i), i);
        }
    }
}

}  // namespace
}  // namespace picadex
