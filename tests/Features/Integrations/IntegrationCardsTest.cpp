/*
 * Follows stored integration results on their way to a card on screen. Results are first filtered
 * and grouped by the kinds asked for. Each is then turned into the fields of one of three card
 * types, held in a variant, and the fields into rows that the widget shows. Most tests stop at
 * fields or rows, which need no widget. The last group keeps live cards attached to shared state
 * and connections, changes those, calls settle() and reads the card again.
 */
#include "Features/Integrations/IntegrationCards.h"

#include "Core/DateCoding.h"
#include "ServiceWidgetsFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using Row = IntegrationCardView::Row;
using Style = IntegrationCardView::Row::Style;
using Chip = SimpleIntegrationStats::Chip;

SimpleIntegrationStats result(const QString& provider, const QString& headline = QString(),
    const QList<Chip>& chips = {}, std::optional<QString> error = std::nullopt)
{
    return ServiceWidgetsFixture::result(provider, headline, chips, std::move(error));
}

// Puts kind and headline into one string, so a single list comparison covers which results were
// kept, under which kind and in what order.
QStringList headlines(const QList<IntegrationCardItem>& items)
{
    QStringList list;
    for (const IntegrationCardItem& item : items)
        list.append(WidgetKinds::rawValue(item.kind) + u'/' + item.stats.headline);
    return list;
}

// The order of the kinds asked for decides the groups, and the stored order holds only inside a
// group.
TEST(IntegrationCardStats, GroupedByKindInTheOrderAskedThenInStoredOrder)
{
    // The kinds are interleaved and reddit comes first, so output merely left in stored order
    // would fail. The rss result is never asked for and must not appear.
    const QList<SimpleIntegrationStats> all = {result("reddit", "r1"), result("hackernews", "h1"),
        result("reddit", "r2"), result("hackernews", "h2"), result("rss", "feed")};
    EXPECT_EQ(headlines(IntegrationCards::integrationCardStats(all, {WidgetKind::hackernews, WidgetKind::reddit})),
        (QStringList {"hackernews/h1", "hackernews/h2", "reddit/r1", "reddit/r2"}));
    EXPECT_EQ(headlines(IntegrationCards::integrationCardStats(all, {WidgetKind::reddit})),
        (QStringList {"reddit/r1", "reddit/r2"}));
    EXPECT_TRUE(IntegrationCards::integrationCardStats(all, {}).isEmpty());
}

// A result becomes a card only if it has no error and has been fetched at least once.
TEST(IntegrationCardStats, FailedAndNeverFetchedResultsAreNoCards)
{
    SimpleIntegrationStats neverFetched = result("polar", "never");
    // A missing update time is what marks a result as never fetched; its headline alone does not
    // make it a card.
    neverFetched.updated.reset();
    // The failed result still has a figure among its chips, so the error has to be checked
    // regardless of what else the result holds.
    const QList<SimpleIntegrationStats> all = {result("polar", "failed", {{"dollarsign", "$5"}}, QStringLiteral("401")),
        neverFetched, result("polar", "fine")};
    EXPECT_EQ(headlines(IntegrationCards::integrationCardStats(all, {WidgetKind::polar})), QStringList {"polar/fine"});
}

// Neither case nor surrounding spaces are forgiven when the stored provider is matched to a kind.
TEST(IntegrationCardStats, ProviderMustMatchTheRawValueExactly)
{
    const QList<SimpleIntegrationStats> all
        = {result("Reddit", "upper"), result("reddit ", "space"), result("reddit", "ok")};
    EXPECT_EQ(headlines(IntegrationCards::integrationCardStats(all, {WidgetKind::reddit})), QStringList {"reddit/ok"});
}

// An exclusion key is the kind's raw value, a colon and the id. It hides a single result and
// leaves others of the same kind in place.
TEST(IntegrationCardStats, ExclusionKeysNameKindAndUpperCaseId)
{
    const SimpleIntegrationStats a = result("bluesky", "a");
    const SimpleIntegrationStats b = result("bluesky", "b");
    const QString key = IntegrationCards::key(WidgetKind::bluesky, a.id);
    // The id is written in upper case without braces. Both this spelling and the shared id
    // formatter are compared, so a change to either one shows up here.
    EXPECT_EQ(key, QStringLiteral("bluesky:") + a.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(key, QStringLiteral("bluesky:") + DateCoding::uuidString(a.id));
    EXPECT_EQ(headlines(IntegrationCards::integrationCardStats({a, b}, {WidgetKind::bluesky}, {key})),
        QStringList {"bluesky/b"});
    // A key of another kind, or in lower case, excludes nothing.
    const QSet<QString> other = {IntegrationCards::key(WidgetKind::reddit, a.id), key.toLower()};
    EXPECT_EQ(IntegrationCards::integrationCardStats({a, b}, {WidgetKind::bluesky}, other).size(), 2);
}

// One row of the summary card table. An absent subtitle means the card has none, which differs
// from a subtitle equal to the headline.
struct SummaryCase {
    WidgetKind kind;
    const char* headline;
    const char* title;
    std::optional<QString> subtitle;
};

class SummaryCards : public testing::TestWithParam<SummaryCase>
{
};

// Runs once per table row with the same three chips, so only kind and headline vary.
TEST_P(SummaryCards, TitleSubtitleAndEveryLine)
{
    const SummaryCase c = GetParam();
    const QList<Chip> chips = {{"person.2", "1.2K followers"}, {"heart", "34 likes"}, {"text.bubble", "5 replies"}};
    const auto fields = IntegrationCards::cardFields(
        result(WidgetKinds::rawValue(c.kind), QString::fromUtf8(c.headline), chips), c.kind);
    ASSERT_TRUE(fields.has_value());
    // get_if gives null when the variant holds another card type, so a kind routed to the wrong
    // card fails at the next check instead of throwing.
    const auto* summary = std::get_if<IntegrationSummaryCard::Fields>(&*fields);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->title, QString::fromUtf8(c.title));
    EXPECT_EQ(summary->subtitle, c.subtitle);
    // All chips become lines in their order; the check on the last one would catch a card that
    // stops after the first two.
    ASSERT_EQ(summary->lines.size(), 3);
    EXPECT_EQ(summary->lines[2], (ServiceWidgetTexts::Chip {"text.bubble", "5 replies"}));
}

// The repeat check respects case: "Gumroad" equals its title and is dropped, while "netlify"
// differs from "Netlify" and stays as a subtitle.
INSTANTIATE_TEST_SUITE_P(Cases, SummaryCards,
    testing::Values(SummaryCase {WidgetKind::hackernews, "pg", "Hacker News", QStringLiteral("pg")},
        SummaryCase {WidgetKind::hackernews, "", "Hacker News", std::nullopt},
        SummaryCase {WidgetKind::reddit, "u/spez", "Reddit", QStringLiteral("u/spez")},
        SummaryCase {WidgetKind::producthunt, "Kivo", "Product Hunt", QStringLiteral("Kivo")},
        SummaryCase {WidgetKind::bluesky, "@me", "Bluesky", QStringLiteral("@me")},
        // Only the store and host kinds drop a headline that repeats their title.
        SummaryCase {WidgetKind::currency, "Exchange rate", "Exchange rate", QStringLiteral("Exchange rate")},
        SummaryCase {WidgetKind::gumroad, "Gumroad", "Gumroad", std::nullopt},
        SummaryCase {WidgetKind::polar, "Acme", "Polar", QStringLiteral("Acme")},
        SummaryCase {WidgetKind::vercel, "Vercel", "Vercel", std::nullopt},
        SummaryCase {WidgetKind::vercel, "my-team", "Vercel", QStringLiteral("my-team")},
        SummaryCase {WidgetKind::netlify, "", "Netlify", std::nullopt},
        SummaryCase {WidgetKind::netlify, "netlify", "Netlify", QStringLiteral("netlify")}));

// One row of the price card table: the chips given, the price and change expected from them, and
// the number of rows shown.
struct CryptoCase {
    QList<Chip> chips;
    const char* price;
    // Absent means there was no second chip, while an empty text means the chip was there without
    // a value. Both leave out the change row, so rowCount is 2 in either case.
    std::optional<QString> change;
    int rowCount;
};

class CryptoCards : public testing::TestWithParam<CryptoCase>
{
};

// Chips are read by position, not by icon: the first gives the price and the second the change.
TEST_P(CryptoCards, PriceFromTheFirstChipChangeFromTheSecond)
{
    const CryptoCase c = GetParam();
    const auto fields = IntegrationCards::cardFields(result("coingecko", "Bitcoin", c.chips), WidgetKind::coingecko);
    ASSERT_TRUE(fields.has_value());
    const auto* crypto = std::get_if<CryptoPriceCard::Fields>(&*fields);
    ASSERT_NE(crypto, nullptr);
    EXPECT_EQ(crypto->coinName, QStringLiteral("Bitcoin"));
    EXPECT_EQ(crypto->priceText, QString::fromUtf8(c.price));
    EXPECT_EQ(crypto->changeText, c.change);
    const QList<Row> rows = IntegrationCards::rows(*fields);
    // Title and price rows are present even without chips. The count must hold before the second
    // row is read.
    ASSERT_EQ(rows.size(), c.rowCount);
    // The icon is expected in the case without chips too, so it comes from the card and not from
    // the chip.
    EXPECT_EQ(rows[1], (Row {Style::figure, "bitcoinsign.circle", QString::fromUtf8(c.price)}));
}

// The cases add one piece at a time: no chips, a price, a second chip without text, then a real
// change, which is the first to give a third row.
INSTANTIATE_TEST_SUITE_P(Cases, CryptoCards,
    testing::Values(CryptoCase {{}, "", std::nullopt, 2},
        CryptoCase {{{"bitcoinsign.circle", "$64000.00"}}, "$64000.00", std::nullopt, 2},
        CryptoCase {
            {{"bitcoinsign.circle", "$64000.00"}, {"chart.line.uptrend.xyaxis", ""}}, "$64000.00", QString(), 2},
        CryptoCase {{{"bitcoinsign.circle", "$64000.00"}, {"chart.line.uptrend.xyaxis", "+2.5% today"}}, "$64000.00",
            QStringLiteral("+2.5% today"), 3}));

// Builds rows straight from the fields, given as name, price and change, without going through a
// stored result.
TEST(CryptoCard, ChangeRowIsTheLastAndFaint)
{
    const QList<Row> rows
        = CryptoPriceCard::rowsFor({QStringLiteral("Ether"), QStringLiteral("$3.10"), QStringLiteral("-1.0% today")});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (Row {Style::title, QString(), "Ether"}));
    // The change row has its own style and no icon, unlike the price row.
    EXPECT_EQ(rows[2], (Row {Style::change, QString(), "-1.0% today"}));
}

// Ties the stored choice to the expected attribution. The three states matter because an absent
// connection must act like one that shows the line.
struct AhrefsCase {
    std::optional<bool> connection; // absent: no connection with the result's id
    bool attribution;
};

class AhrefsCards : public testing::TestWithParam<AhrefsCase>
{
};

// The card reads the choice through a lookup by id, so this covers both the connection source and
// the way the card uses its answer.
TEST_P(AhrefsCards, AttributionFollowsTheConnectionAndDefaultsToShown)
{
    const AhrefsCase c = GetParam();
    const SimpleIntegrationStats stats = result("ahrefs", "example.com", {{"link", "DR 71"}});
    IntegrationConnectionsSource source;
    IntegrationConnection other;
    other.showAhrefsAttribution = false; // another connection's choice never counts
    // The unrelated connection is in the list in every case. Without it, a lookup that took the
    // first entry would go unnoticed.
    QList<IntegrationConnection> list {other};
    if (c.connection) {
        IntegrationConnection own;
        // Sharing the result's id is what links a connection to it.
        own.id = stats.id;
        own.provider = QStringLiteral("ahrefs");
        own.showAhrefsAttribution = *c.connection;
        list.append(own);
    }
    source.setConnections(list);
    // The choice is not part of the result itself, so cardFields takes a function that is asked
    // with the result's id.
    const auto fields = IntegrationCards::cardFields(
        stats, WidgetKind::ahrefs, [&source](const QUuid& id) { return source.showsAhrefsAttribution(id); });
    ASSERT_TRUE(fields.has_value());
    const auto* ahrefs = std::get_if<AhrefsRatingCard::Fields>(&*fields);
    ASSERT_NE(ahrefs, nullptr);
    EXPECT_EQ(*ahrefs, (AhrefsRatingCard::Fields {"example.com", "DR 71", c.attribution}));
    const QList<Row> rows = IntegrationCards::rows(*fields);
    // The attribution adds one row after the title and the rating; turning it off removes the row
    // instead of leaving a blank one.
    EXPECT_EQ(rows.size(), c.attribution ? 3 : 2);
    EXPECT_EQ(rows[1], (Row {Style::figure, "link", "DR 71"}));
    if (c.attribution) {
        EXPECT_EQ(rows[2], (Row {Style::attribution, QString(), "Domain Rating by Ahrefs"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AhrefsCards,
    testing::Values(AhrefsCase {std::nullopt, true}, AhrefsCase {true, true}, AhrefsCase {false, false}));

// The lookup argument is left out here, and the attribution then defaults to shown. A result
// without chips still gets a card.
TEST(AhrefsCard, NoChipsGiveAnEmptyRatingAndNoLookupShowsTheLine)
{
    const auto fields = IntegrationCards::cardFields(result("ahrefs", "example.com"), WidgetKind::ahrefs);
    ASSERT_TRUE(fields.has_value());
    // std::get throws if the variant holds another card type, which also fails the test.
    EXPECT_EQ(std::get<AhrefsRatingCard::Fields>(*fields), (AhrefsRatingCard::Fields {"example.com", "", true}));
}

// Each result here is complete, with a headline and a chip, so it is the kind alone that rules the
// card out.
TEST(IntegrationCard, KindsOutsideTheTableHaveNoCard)
{
    for (const WidgetKind kind : {WidgetKind::trustmrr, WidgetKind::github, WidgetKind::rss, WidgetKind::clock}) {
        const SimpleIntegrationStats stats = result(WidgetKinds::rawValue(kind), "x", {{"star", "1"}});
        EXPECT_FALSE(IntegrationCards::cardFields(stats, kind).has_value())
            << WidgetKinds::rawValue(kind).toStdString();
        IntegrationConnectionsSource source;
        // The widget factory must agree with cardFields and return null, so callers have to check
        // before using the card.
        EXPECT_EQ(IntegrationCards::integrationCard(stats, kind, ServiceWidgetsFixture::palette(), source), nullptr);
    }
}

// Passes one result of each card type through the factory and checks the class of the widget that
// comes back.
TEST(IntegrationCard, EveryCardKindMakesItsOwnCardType)
{
    IntegrationConnectionsSource source;
    const Palette palette = ServiceWidgetsFixture::palette();
    // No parent is passed to the factory, so the test owns each widget and unique_ptr deletes it.
    std::unique_ptr<QWidget> ahrefs(
        IntegrationCards::integrationCard(result("ahrefs", "a"), WidgetKind::ahrefs, palette, source));
    std::unique_ptr<QWidget> crypto(
        IntegrationCards::integrationCard(result("coingecko", "c"), WidgetKind::coingecko, palette, source));
    std::unique_ptr<QWidget> summary(
        IntegrationCards::integrationCard(result("reddit", "r"), WidgetKind::reddit, palette, source));
    // qobject_cast gives null for any other class, so this tells the card types apart although the
    // factory returns a plain widget.
    EXPECT_NE(qobject_cast<AhrefsRatingCard*>(ahrefs.get()), nullptr);
    EXPECT_NE(qobject_cast<CryptoPriceCard*>(crypto.get()), nullptr);
    EXPECT_NE(qobject_cast<IntegrationSummaryCard*>(summary.get()), nullptr);
}

// Compares a card of two lines with one of twelve to show that lines are neither capped nor
// squeezed.
TEST(SummaryCard, ShowsEveryLineAndGrowsWithThem)
{
    QList<ServiceWidgetTexts::Chip> lines;
    for (int i = 0; i < 12; ++i)
        lines.append({QStringLiteral("star"), QString::number(i)});
    IntegrationSummaryCard few({QStringLiteral("T"), std::nullopt, lines.mid(0, 2)}, ServiceWidgetsFixture::palette());
    IntegrationSummaryCard many({QStringLiteral("T"), QStringLiteral("sub"), lines}, ServiceWidgetsFixture::palette());
    EXPECT_EQ(few.rows().size(), 3);
    // Title, subtitle and twelve lines; the smaller card has a title and two lines, which makes 3.
    EXPECT_EQ(many.rows().size(), 14);
    EXPECT_EQ(many.rows()[1], (Row {Style::subtitle, QString(), "sub"}));
    const int lineHeight = IntegrationCardView::rowHeight(Style::line);
    const int subtitleHeight = IntegrationCardView::rowHeight(Style::subtitle);
    // The larger card has ten more lines and a subtitle, and each extra row brings its own height
    // plus one spacing. Margins are the same in both cards and cancel out.
    EXPECT_EQ(many.sizeHint().height() - few.sizeHint().height(),
        10 * (lineHeight + IntegrationCardView::kRowSpacing) + subtitleHeight + IntegrationCardView::kRowSpacing);
}

// The fixture base supplies the state and connections the cards listen to, along with the palette
// and settle().
class FollowingCard : public testing::Test, protected ServiceWidgetsFixture
{
};

// Takes one card through an unrelated change, a new figure, a failure, a recovery and removal,
// while the widget itself stays the same object.
TEST_F(FollowingCard, TakesUpItsResultsNewFiguresAndEmptiesWhenItFails)
{
    SimpleIntegrationStats stats = result("coingecko", "Bitcoin", {{"bitcoinsign.circle", "$1.00"}});
    state.setSimpleStats({stats});
    std::unique_ptr<IntegrationCardView> card(
        IntegrationCards::followingCard(stats, WidgetKind::coingecko, palette(), state, connections));
    ASSERT_NE(card, nullptr);
    // Attached after the card is built, so whatever the card does while being created is not
    // counted.
    ChangeCounter changed(card.get());

    // Another result changing leaves this card alone.
    state.setSimpleStats({stats, result("coingecko", "Ether")});
    // settle() stands between each state change and the checks, so the test does not rely on the
    // card updating at once.
    settle();
    EXPECT_EQ(changed.count(), 0);

    stats.chips = {{"bitcoinsign.circle", "$2.00"}};
    state.setSimpleStats({stats});
    settle();
    // One new figure gives exactly one change. The id is unchanged, which is how the card finds
    // its result again.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(card->rows()[1].text, QStringLiteral("$2.00"));

    // A failed fetch keeps its old figures in the record; they must not
    // stay on screen as if current.
    stats.error = QStringLiteral("rate limited");
    state.setSimpleStats({stats});
    settle();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(card->isEmpty());
    // An empty card asks for no space, so a failed result leaves no gap where its figures were.
    EXPECT_EQ(card->sizeHint(), QSize(0, 0));

    stats.error.reset();
    state.setSimpleStats({stats});
    settle();
    // Emptying does not detach the card: once the error is cleared, it fills again without being
    // rebuilt.
    EXPECT_FALSE(card->isEmpty());

    // A result that disappears from the state empties the card just as a failed one does.
    state.setSimpleStats({});
    settle();
    EXPECT_TRUE(card->isEmpty());
}

// The card has to react to the connections as well as to the results; the stats are never touched
// after the card is built.
TEST_F(FollowingCard, AttributionFollowsTheConnection)
{
    const SimpleIntegrationStats stats = result("ahrefs", "example.com", {{"link", "DR 50"}});
    state.setSimpleStats({stats});
    std::unique_ptr<IntegrationCardView> card(
        IntegrationCards::followingCard(stats, WidgetKind::ahrefs, palette(), state, connections));
    // No connection exists yet, so the attribution is shown by default as the third row.
    EXPECT_EQ(card->rows().size(), 3);
    IntegrationConnection connection;
    connection.id = stats.id;
    // Only the id and the choice are set, not the provider, so the id alone is enough to find the
    // connection.
    connection.showAhrefsAttribution = false;
    connections.setConnections({connection});
    settle();
    EXPECT_EQ(card->rows().size(), 2);
}

// The card finds its result by id and provider together. If another provider's result turns up
// under the same id, the card empties instead of showing foreign figures.
TEST_F(FollowingCard, SameIdOfAnotherProviderIsNotItsResult)
{
    SimpleIntegrationStats stats = result("reddit", "me", {{"person", "1"}});
    state.setSimpleStats({stats});
    std::unique_ptr<IntegrationCardView> card(
        IntegrationCards::followingCard(stats, WidgetKind::reddit, palette(), state, connections));
    stats.provider = QStringLiteral("hackernews");
    state.setSimpleStats({stats});
    settle();
    EXPECT_TRUE(card->isEmpty());
}

} // namespace
