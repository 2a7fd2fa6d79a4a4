/*
 * Checks how a list of widget kinds becomes what is laid out. flowRows joins neighbouring card
 * kinds into one row and gives each other kind a row of its own, while panelItems gathers glance
 * kinds into one tile and asks a provider for the accounts behind a card kind. The tests compare
 * identifiers, which carry both the grouping and the order, and look at the types where an
 * identifier alone would not tell them.
 */
#include "Ui/Layouts/WidgetFlow.h"
#include "Catalogue/WidgetKindInfo.h"

#include <gtest/gtest.h>

namespace {

using K = WidgetKind;

QStringList identifiers(const QList<FlowRow>& rows)
{
    QStringList result;
    for (const FlowRow& row : rows)
        result.append(row.identifier());
    return result;
}

TEST(FlowRows, CardKindsGroupBetweenOrdinaryWidgets)
{
    // Reddit and polar are neighbours, so they share a row joined by a plus. Github is no card and
    // ends that run, which leaves currency in a card row of one, with no plus in its identifier.
    const auto rows = WidgetFlow::flowRows({K::weather, K::reddit, K::polar, K::github, K::currency});
    EXPECT_EQ(identifiers(rows), (QStringList {"weather", "reddit+polar", "github", "currency"}));
    EXPECT_EQ(rows[1].type, FlowRow::Type::integrationCards);
    EXPECT_EQ(rows[2].type, FlowRow::Type::widget);
    EXPECT_EQ(rows[3].type, FlowRow::Type::integrationCards);
}

TEST(FlowRows, EmptyAndAllCards)
{
    EXPECT_TRUE(WidgetFlow::flowRows({}).isEmpty());
    EXPECT_EQ(identifiers(WidgetFlow::flowRows({K::ahrefs, K::netlify})), (QStringList {"ahrefs+netlify"}));
}

TEST(FlowRows, TheElevenCardKindsAndTheSixGlanceKinds)
{
    int cards = 0;
    int glances = 0;
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        cards += info.traits.card ? 1 : 0;
        glances += info.traits.glance ? 1 : 0;
    }
    EXPECT_EQ(cards, 11);
    EXPECT_FALSE(WidgetKindInfo::of(K::rss).traits.card);
    EXPECT_EQ(glances, 6);
}

SimpleIntegrationStats stats(const char* uuid)
{
    SimpleIntegrationStats result;
    result.id = QUuid::fromString(QLatin1String(uuid));
    return result;
}

TEST(PanelItems, GlanceTileTakesThePlaceOfTheFirstGlanceKind)
{
    // The tile stands where meeting stood and takes weather out from behind github, so three kinds
    // give two items.
    const auto items = WidgetFlow::panelItems({K::meeting, K::github, K::weather}, {});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].type, PanelItem::Type::glance);
    EXPECT_EQ(items[0].kinds, (std::vector<WidgetKind> {K::meeting, K::weather}));
    EXPECT_EQ(items[0].identifier(), QStringLiteral("glance"));
    EXPECT_EQ(items[1].identifier(), QStringLiteral("github"));
}

TEST(PanelItems, ALoneGlanceKindIsAnOrdinaryWidget)
{
    const auto items = WidgetFlow::panelItems({K::weather}, {});
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].type, PanelItem::Type::widget);
}

TEST(PanelItems, OneCardPerAccount)
{
    // Only reddit has accounts here, two of them. Polar is a card without accounts and gives no
    // item, so three kinds still make three items: two reddit cards and the clock.
    const auto provider = [](WidgetKind kind) {
        return kind == K::reddit ? QList<SimpleIntegrationStats> {stats("{00000000-0000-0000-0000-0000000000aa}"),
                   stats("{00000000-0000-0000-0000-0000000000bb}")}
                                 : QList<SimpleIntegrationStats> {};
    };
    const auto items = WidgetFlow::panelItems({K::reddit, K::polar, K::clock}, provider);
    ASSERT_EQ(items.size(), 3);
    // The hex digits come out in upper case though the id was parsed from lower case.
    EXPECT_EQ(items[0].identifier(), QStringLiteral("reddit:00000000-0000-0000-0000-0000000000AA"));
    EXPECT_EQ(items[1].identifier(), QStringLiteral("reddit:00000000-0000-0000-0000-0000000000BB"));
    EXPECT_EQ(items[2].identifier(), QStringLiteral("clock"));
    EXPECT_TRUE(WidgetFlow::panelItems({}, provider).isEmpty());
}

} // namespace
