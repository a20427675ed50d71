// The generic storage contract for kinds the two settings classes do not use: string lists,
// 64-bit integers, narrow integers, and kinds that are never stored.
#include <QVariantMap>

#include <gtest/gtest.h>

#include "settings/base_settings.h"
#include "settings/stored_value.h"
#include "test_support.h"

namespace picadex {
namespace {

// Exercises property kinds outside the two real settings classes; bag, a QVariantMap, is a kind
// that is never stored.
class TGenericSettings : public TBaseSettings {
    Q_OBJECT
    Q_PROPERTY(QStringList lines MEMBER lines)
    Q_PROPERTY(qint64 big MEMBER big)
    Q_PROPERTY(short narrow MEMBER narrow)
    Q_PROPERTY(QVariantMap bag MEMBER bag)
  public:
    // Q_INVOKABLE lets the meta-object system construct the class.
    Q_INVOKABLE explicit TGenericSettings(QObject* parent = nullptr) : TBaseSettings(parent) {}
    QStringList lines{QStringLiteral("default")};
    qint64 big = 7;
    short narrow = 3;
    QVariantMap bag;
};

TEST(SettingsGenericKinds, StringListsAnd64BitIntegersRoundTrip) {
    test::TempIni ini;
    TGenericSettings a;
    a.RegistryKey = QStringLiteral("Setting");
    a.setLocation(ini.location());
    // The list holds an empty entry and non-ASCII text containing a comma, so the stored form must
    // keep empty items and must not split on commas.
    a.lines = {QStringLiteral("first"), QString(), QStringLiteral("ünï, cöde")};
    a.big = -(1LL << 50);
    a.narrow = -300;
    a.bag.insert(QStringLiteral("k"), 1);
    ASSERT_TRUE(a.SaveToRegistry().ok);
    // Keys come back sorted, and bag has no key since it is never written.
    EXPECT_EQ(ini.keys(), QStringList({QStringLiteral("big"), QStringLiteral("lines"),
                                       QStringLiteral("narrow")}));
    // The list is written as UTF-8 with CR LF between items, so the empty item shows as two CR LF
    // pairs in a row.
    EXPECT_EQ(ini.value(QStringLiteral("lines")).toByteArray(),
              QByteArray("first\r\n\r\n\xC3\xBCn\xC3\xAF, c\xC3\xB6"
                         "de"));
    // -(2^50) is -1125899906842624, stored as decimal text.
    EXPECT_EQ(ini.value(QStringLiteral("big")).toString(), QStringLiteral("-1125899906842624"));

    TGenericSettings b;
    b.RegistryKey = QStringLiteral("Setting");
    b.setLocation(ini.location());
    const TStorageResult r = b.LoadFromRegistry();
    EXPECT_TRUE(r.ok && r.skipped.isEmpty());
    EXPECT_EQ(b.lines, a.lines);
    EXPECT_EQ(b.big, a.big);
    EXPECT_EQ(b.narrow, -300);
    // bag keeps its empty default because nothing was stored for it.
    EXPECT_TRUE(b.bag.isEmpty());
}

struct StoredRow {
    const char* property;
    QVariant stored;
    bool readable;
};

TEST(SettingsGenericKinds, StoredValuesOfTheWrongKindAreRejected) {
    const TGenericSettings s;
    // The rows pin the edges: 40000 is beyond a short's 32767, while -32768 is its minimum. A list
    // never reads as a number. 9223372036854775807 is the largest qint64, and one more fails, both
    // as text and as an unsigned 64-bit value. An int does not read as a list, but CR LF text
    // does.
    const StoredRow rows[] = {
        {"narrow", QStringLiteral("40000"), false},  // does not fit a short
        {"narrow", QStringLiteral("-32768"), true},
        {"narrow", QVariant(QStringList{QStringLiteral("1"), QStringLiteral("2")}), false},
        {"big", QStringLiteral("9223372036854775807"), true},
        {"big", QStringLiteral("9223372036854775808"), false},
        {"big", QVariant(qulonglong(1) << 63), false},
        {"lines", QVariant(42), false},
        {"lines", QStringLiteral("a\r\nb"), true},
    };
    const QList<TPublishedProperty> props = s.storedProperties();
    for (const StoredRow& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " = " + row.stored.toString().toStdString());
        const TPublishedProperty* p = findPublishedProperty(props, row.property);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(fromStoredValue(*p, row.stored).has_value(), row.readable);
    }
}

}  // namespace
}  // namespace picadex

#include "generic_kinds_test.moc"
