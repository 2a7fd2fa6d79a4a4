#include "Catalogue/WidgetKindInfo.h"
#include "Render/Icons.h"

#include <QSet>
#include <gtest/gtest.h>

// The catalogue's rows are the one place a kind is described; these checks
// catch a row that would show the generic glyph or land in no list.

TEST(WidgetKindInfo, EverySymbolMapsToABundledIcon)
{
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        const QString symbol = QString::fromUtf8(info.symbol);
        EXPECT_TRUE(Icons::isMapped(symbol)) << info.rawValue << " draws the generic glyph for " << info.symbol;
        EXPECT_FALSE(Icons::image(symbol, 16, Qt::white).isNull()) << info.rawValue << ": " << info.symbol;
    }
}

TEST(WidgetKindInfo, RowsAreCompleteAndSectionSlotsUnique)
{
    QSet<QString> rawValues;
    QSet<QPair<int, int>> places;
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        rawValues.insert(QString::fromLatin1(info.rawValue));
        EXPECT_FALSE(QString::fromUtf8(info.title).isEmpty()) << info.rawValue;
        EXPECT_TRUE(QString::fromUtf8(info.summary).endsWith(QLatin1Char('.'))) << info.rawValue;
        EXPECT_FALSE(QString::fromUtf8(info.searchTerms).contains(QStringLiteral("||"))) << info.rawValue;
        if (info.section == WidgetSectionId::none)
            continue;
        const QPair<int, int> place {int(info.section), info.sectionSlot};
        EXPECT_FALSE(places.contains(place)) << info.rawValue << " shares its place in a section";
        places.insert(place);
    }
    EXPECT_EQ(rawValues.size(), int(WidgetKindInfo::all().size()));
}

TEST(WidgetKindInfo, NothingStartsInTheNotch)
{
    for (const WidgetKindInfo& info : WidgetKindInfo::all())
        EXPECT_NE(info.defaultPlacement, WidgetPlacement::notch) << info.rawValue;
}
