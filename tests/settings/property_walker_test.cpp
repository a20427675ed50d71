// The property walker: declaration order across classes, kinds, enumeration names, copying.
#include <QVariantMap>

#include <gtest/gtest.h>

#include "settings/property_walker.h"

namespace picadex {
namespace {

// zCount is declared before aLabel, so the expected order shows declaration order and not
// alphabetical order.
class TWalkBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(int zCount MEMBER zCount)
    Q_PROPERTY(QString aLabel MEMBER aLabel)
  public:
    // sh_none is last, so values 0 to 2 are valid and 3 is not.
    enum TShade { sh_light, sh_dark, sh_none };
    Q_ENUM(TShade)
    enum TEdge { ed_top = 1, ed_bottom = 2 };
    // A flags type, which the walker reports as Unsupported.
    Q_DECLARE_FLAGS(TEdges, TEdge)
    Q_FLAG(TEdges)

    int zCount = 1;
    QString aLabel = QStringLiteral("base");
};

class TWalkDerived : public TWalkBase {
    Q_OBJECT
    Q_PROPERTY(TShade shade MEMBER shade)
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(double ratio MEMBER ratio)
    Q_PROPERTY(QStringList lines MEMBER lines)
    Q_PROPERTY(qint64 big MEMBER big)
    Q_PROPERTY(QVariantMap bag MEMBER bag)
    Q_PROPERTY(TEdges edges MEMBER edges)
    Q_PROPERTY(int readOnly READ readOnly)
  public:
    // This property has no WRITE, so the walker leaves it out.
    int readOnly() const { return 3; }
    TShade shade = sh_dark;
    bool flag = false;
    double ratio = 0.5;
    QStringList lines;
    qint64 big = 0;
    QVariantMap bag;
    TEdges edges;
};

// Same names, other kinds: copying must skip them.
class TWalkOther : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString zCount MEMBER zCount)
    Q_PROPERTY(QString aLabel MEMBER aLabel)
    Q_PROPERTY(double ratio MEMBER ratio)
  public:
    // A string with a non-empty default, so a skipped copy into it stays visible.
    QString zCount = QStringLiteral("text");
    QString aLabel;
    double ratio = 0;
};

// Base-class properties come first, then the derived ones in declaration order. QVariantMap and
// the flags type are reported as Unsupported, and the read-only property is omitted.
TEST(PropertyWalker, ListsBaseFirstInDeclarationOrderWithKinds) {
    const QList<TPublishedProperty> props = publishedProperties(TWalkDerived::staticMetaObject);
    const struct {
        const char* name;
        TPropertyKind kind;
    } expected[] = {
        {"zCount", TPropertyKind::Integer},    {"aLabel", TPropertyKind::String},
        {"shade", TPropertyKind::Enumeration}, {"flag", TPropertyKind::Boolean},
        {"ratio", TPropertyKind::Double},      {"lines", TPropertyKind::StringList},
        {"big", TPropertyKind::Int64},         {"bag", TPropertyKind::Unsupported},
        {"edges", TPropertyKind::Unsupported},
    };
    ASSERT_EQ(props.size(), static_cast<qsizetype>(std::size(expected)));  // read-only left out
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_STREQ(props[static_cast<qsizetype>(i)].name(), expected[i].name);
        EXPECT_EQ(props[static_cast<qsizetype>(i)].kind, expected[i].kind) << expected[i].name;
    }
}

TEST(PropertyWalker, RootLimitsTheWalk) {
    // Properties declared in the root class and above are left out, so the walk starts at shade.
    // With no root given, the walk stops above QObject and leaves objectName out.
    const QList<TPublishedProperty> own =
        publishedProperties(TWalkDerived::staticMetaObject, TWalkBase::staticMetaObject);
    ASSERT_FALSE(own.isEmpty());
    EXPECT_STREQ(own.front().name(), "shade");
    // Without a root below QObject, objectName stays out.
    EXPECT_EQ(
        findPublishedProperty(publishedProperties(TWalkDerived::staticMetaObject), u"objectName"),
        nullptr);
}

TEST(PropertyWalker, EnumerationNamesAndValues) {
    const QList<TPublishedProperty> props = publishedProperties(TWalkDerived::staticMetaObject);
    // Lookup ignores case: "SHADE" finds shade.
    const TPublishedProperty* shade = findPublishedProperty(props, u"SHADE");
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->enumNames(),
              QStringList({QStringLiteral("sh_light"), QStringLiteral("sh_dark"),
                           QStringLiteral("sh_none")}));
    EXPECT_TRUE(shade->isEnumValue(2));
    EXPECT_FALSE(shade->isEnumValue(3));
    EXPECT_FALSE(shade->isEnumValue(-1));
    const TPublishedProperty* flag = findPublishedProperty(props, u"flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->enumNames().isEmpty());
    // A non-enumeration property has no names and accepts no enumeration value.
    EXPECT_FALSE(flag->isEnumValue(0));
}

TEST(PropertyWalker, CopiesMatchingNamesAndKindsOnly) {
    TWalkDerived source;
    source.zCount = 9;
    source.aLabel = QStringLiteral("copied");
    source.shade = TWalkBase::sh_none;
    source.flag = true;
    source.ratio = 2.25;
    source.lines = {QStringLiteral("a"), QStringLiteral("b")};
    source.big = 1LL << 40;

    TWalkDerived same;
    // Of the nine published properties, flag is excluded by name, and bag and edges are
    // Unsupported, which leaves 6 copied.
    EXPECT_EQ(copyPublishedProperties(source, same, {QStringLiteral("FLAG")}), 6);
    EXPECT_EQ(same.zCount, 9);
    EXPECT_EQ(same.aLabel, QStringLiteral("copied"));
    EXPECT_EQ(same.shade, TWalkBase::sh_none);
    EXPECT_FALSE(same.flag);  // skipped by name, whatever its case
    EXPECT_EQ(same.ratio, 2.25);
    EXPECT_EQ(same.lines, source.lines);
    EXPECT_EQ(same.big, 1LL << 40);

    TWalkOther other;
    // Only aLabel and ratio match in both name and kind. zCount is an integer in the source and a
    // string in the target, so it is skipped.
    EXPECT_EQ(copyPublishedProperties(source, other), 2);
    EXPECT_EQ(other.zCount, QStringLiteral("text"));  // integer into string: skipped
    EXPECT_EQ(other.aLabel, QStringLiteral("copied"));
    EXPECT_EQ(other.ratio, 2.25);
}

}  // namespace
}  // namespace picadex

#include "property_walker_test.moc"
