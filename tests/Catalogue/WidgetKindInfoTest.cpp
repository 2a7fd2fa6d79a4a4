#include "Catalogue/WidgetKindInfo.h"
#include "Render/Icons.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>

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

namespace {

// The positions a ready-made list gives its kinds run 0, 1, 2, ... without a
// gap or a tie, so the list's order is the one its rows mean.
void expectOrdersRunFromZero(std::vector<int> orders, const std::string& list)
{
    std::sort(orders.begin(), orders.end());
    for (std::size_t i = 0; i < orders.size(); ++i)
        EXPECT_EQ(orders[i], int(i)) << list << " has a gap or a tie at " << i;
}

void expectPresetList(const std::vector<PresetSlot>& entries, const std::string& list)
{
    for (const WidgetPlacement placement : {WidgetPlacement::always, WidgetPlacement::notch}) {
        std::vector<int> orders;
        for (const PresetSlot& slot : entries) {
            if (slot.placement == placement)
                orders.push_back(slot.order);
        }
        expectOrdersRunFromZero(orders, list + " " + rawValue(placement).toStdString());
    }
}

} // namespace

TEST(WidgetKindInfo, EachRowsFactsAgreeWithOneAnother)
{
    std::vector<int> everyday;
    std::vector<PresetSlot> sample;
    std::array<std::vector<PresetSlot>, kPersonaCount> personas;
    std::array<std::vector<int>, kPersonaCount> highlights;
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        const std::vector<WidgetSizeOption> sizes = info.sizes();
        if (!sizes.empty()) {
            EXPECT_NE(std::find(sizes.begin(), sizes.end(), info.defaultSize), sizes.end())
                << info.rawValue << " does not offer its own default size";
        }
        // A summary card has no size of its own and never joins the glance tile.
        if (info.traits.card) {
            EXPECT_TRUE(sizes.empty()) << info.rawValue;
            EXPECT_FALSE(info.traits.glance) << info.rawValue;
        }
        // The everyday page's facts belong to kinds with a chip there; the
        // preview shrinks a widget, never grows it.
        if (info.traits.everydayOrder >= 0) {
            everyday.push_back(info.traits.everydayOrder);
        } else {
            const WidgetKindInfo::Traits none;
            EXPECT_EQ(info.traits.everydayLabel, nullptr) << info.rawValue << " labels a chip it does not have";
            EXPECT_EQ(info.traits.everydayWaiting, nullptr) << info.rawValue;
            EXPECT_EQ(info.traits.everydayScale, none.everydayScale) << info.rawValue;
        }
        EXPECT_GT(info.traits.everydayScale, 0.0) << info.rawValue;
        EXPECT_LE(info.traits.everydayScale, 1.0) << info.rawValue;
        sample.push_back(info.traits.sampleDesk);
        for (std::size_t p = 0; p < personas.size(); ++p) {
            personas[p].push_back(info.traits.personas[p]);
            // The finish screen names only what the persona puts out.
            if (info.traits.highlights[p] >= 0) {
                highlights[p].push_back(info.traits.highlights[p]);
                EXPECT_NE(info.traits.personas[p].placement, WidgetPlacement::off)
                    << info.rawValue << " is a highlight of persona " << p << " that does not place it";
            }
        }
    }
    expectOrdersRunFromZero(everyday, "the everyday page");
    expectPresetList(sample, "the sample desk");
    for (std::size_t p = 0; p < personas.size(); ++p) {
        expectPresetList(personas[p], "persona " + std::to_string(p));
        expectOrdersRunFromZero(highlights[p], "highlights of persona " + std::to_string(p));
    }
}

TEST(WidgetKindInfo, PresetListsFollowTheirOrderNotTheCatalogues)
{
    using K = WidgetKind;
    // The developer's notch lists the clipboard before the timers, against
    // the catalogue order.
    EXPECT_EQ(WidgetKindInfo::personaKinds(Persona::developer, WidgetPlacement::notch),
        (std::vector<WidgetKind> {K::nowPlaying, K::clipboard, K::timers}));
    EXPECT_EQ(WidgetKindInfo::sampleDeskKinds(WidgetPlacement::always),
        (std::vector<WidgetKind> {K::clock, K::weather, K::meeting}));
    const std::vector<WidgetKind> chips = WidgetKindInfo::everydayKinds();
    ASSERT_EQ(chips.size(), 17U);
    EXPECT_EQ(chips.front(), K::clock);
    EXPECT_EQ(chips.back(), K::progress);
}
