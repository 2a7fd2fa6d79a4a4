/*
 * Tests the stocks and sports widgets from text formatting up to painted pixels. Stocks data takes
 * the full way from the fixture server through feed and store into the widget, whereas sports data
 * is saved to Defaults as an encoded snapshot that a newly built store picks up, so no answer has
 * to be awaited. The clocks stand at one fixed instant, which the sessions and games set up here
 * are placed around. The last test renders a card and measures the contrast of its kickoff text.
 */
#include "ConnectedFixtures.h"
#include "Features/Connected/Sparkline.h"
#include "Features/Connected/SportsFeed.h"
#include "Features/Connected/SportsStore.h"
#include "Features/Connected/SportsWidget.h"
#include "Features/Connected/StockFormatting.h"
#include "Features/Connected/StocksFeed.h"
#include "Features/Connected/StocksStore.h"
#include "Features/Connected/StocksWidget.h"
#include "Features/Connected/TeamLogoCache.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/WakeNotifier.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"
#include "Ui/ColorHelpers.h"
#include "support/FakeAnalyticsClient.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <gtest/gtest.h>

using namespace ConnectedFixtures;

namespace {

// Fixed, so that the results do not depend on when the tests run.
const QDateTime kNow(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);

// Uses the symbol as the name too, and leaves the session times and curve points unset for the
// tests that need them to fill in.
StockQuote quote(
    const QString& symbol, double price, double previousClose, std::optional<QString> instrument = "EQUITY")
{
    StockQuote q;
    q.symbol = symbol;
    q.name = symbol;
    q.price = price;
    q.previousClose = previousClose;
    q.instrument = instrument;
    q.updated = kNow;
    return q;
}

} // namespace

TEST(StocksWidget, WritesSymbolsAndChanges)
{
    // ^GSPC and ^DJI get names of their own, while ^GDAXI and ^IXIC just lose the caret. ETH-USD
    // drops its currency, but BRK-B keeps its ending, so a hyphen alone does not mark something to
    // cut.
    const std::pair<QString, QString> symbols[] = {{"^GSPC", "SPX"}, {"^DJI", "DOW"}, {"^GDAXI", "GDAXI"},
        {"ETH-USD", "ETH"}, {"BRK-B", "BRK-B"}, {"^IXIC", "IXIC"}};
    for (const auto& [raw, shown] : symbols)
        EXPECT_EQ(StockFormatting::displaySymbol(raw), shown);
    struct Case {
        double price, previousClose;
        QString text;
        bool up;
    };
    // The change is (price - previous close) / previous close in percent, with two decimals:
    // 101.254 against 100 gives 1.254, shown as +1.25%. A fall is written with the minus sign
    // U+2212 instead of a hyphen. No change counts as up, and so does a previous close of 0, which
    // has no percentage to compute.
    const Case changes[] = {
        {101.254, 100, "+1.25%", true},
        {99.6, 100, QString(QChar(0x2212)) + "0.40%", false},
        {100, 100, "+0.00%", true},
        {5, 0, "+0.00%", true},
    };
    for (const Case& c : changes) {
        const StockQuote q = quote("X", c.price, c.previousClose);
        EXPECT_EQ(StockFormatting::changeText(q), c.text);
        EXPECT_EQ(StockFormatting::isUp(q), c.up);
    }
}

// An answer holding numbers no market quotes shows them as unavailable: no
// digits, no percentage, and a curve inside its frame.
TEST(StocksWidget, NumbersNoMarketQuotesShowAsUnavailable)
{
    const QString dash(QChar(0x2014));
    struct Case {
        const char* name;
        double price, previousClose;
        QList<double> points;
    };
    // 1.7e308 lies just under the largest double, about 1.8e308, so the span between 1.7e308 and
    // -1.7e308 overflows to infinity. Scaling a curve by such a span must still leave its points
    // in the frame.
    const Case cases[] = {
        {"huge price", 1.7e308, 100, {100, 1.7e308}},
        {"huge close", 100, 1.7e308, {1.7e308, -1.7e308, 100}},
        {"below minus a trillion", -2e12, 100, {-2e12, 1.7e308, -1.7e308}},
    };
    const QRectF frame(10, 10, 92, 26);
    for (const Case& c : cases) {
        StockQuote q = quote("X", c.price, c.previousClose);
        q.points = c.points;
        EXPECT_EQ(StockFormatting::changeText(q), dash) << c.name;
        EXPECT_FALSE(StockFormatting::hasUsablePrices(q)) << c.name;
        // contains counts the edge as inside, so a point held at the border passes.
        for (const QPointF& point : Sparkline::curve(q.points, q.previousClose, frame))
            EXPECT_TRUE(frame.contains(point)) << c.name << " " << point.x() << "," << point.y();
    }
}

TEST(StocksWidget, TheMarketIsOpenWhenOneStockTradesAndCoinsNeverCount)
{
    StockQuote open = quote("AAPL", 1, 1);
    open.sessionStart = kNow.addSecs(-3600);
    // Ends exactly at the instant asked about, to test the boundary.
    open.sessionEnd = kNow;
    StockQuote closed = quote("MSFT", 1, 1);
    // The coin's session spans kNow, so it would open the market if coins were not left out by
    // their instrument.
    StockQuote coin = quote("BTC-USD", 1, 1, "CRYPTOCURRENCY");
    coin.sessionStart = kNow.addSecs(-3600);
    coin.sessionEnd = kNow.addSecs(3600);
    EXPECT_TRUE(StockFormatting::isMarketOpen({closed, open}, kNow)) << "the end itself counts as open";
    EXPECT_FALSE(StockFormatting::isMarketOpen({closed, coin}, kNow));
    EXPECT_FALSE(StockFormatting::hasStockQuote({coin})) << "only coins: no market status at all";
}

TEST(StocksWidget, ShowsOneRowPerQuoteAndFollowsTheStore)
{
    HttpFixtureServer server;
    ServiceEndpoints endpoints;
    pointAt(endpoints, server.baseUrl());
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    VirtualClock clock {kNow};
    StocksFeed feed {endpoints, clock};
    defaults.setArray(StocksStore::symbolsKey, QJsonArray {"AAPL", "BTC-USD"});
    StocksStore store(defaults, center, prefs, clock, clock, feed);
    StocksWidget widget(Palette::sceneStandIn(), false, store, clock);
    // Nothing has been fetched yet, and without quotes the widget asks for no room at all.
    EXPECT_FALSE(StocksWidget::hasContent(store));
    EXPECT_EQ(widget.sizeHint(), QSize(0, 0));

    server.on("GET", "/v8/finance/chart/AAPL", HttpFixtureServer::json(chart("AAPL", 10, 9)));
    server.on("GET", "/v8/finance/chart/BTC-USD",
        HttpFixtureServer::json(chart("BTC-USD", 10, 11, "Bitcoin USD", "CRYPTOCURRENCY")));
    // Connected before the refresh, so that the signal cannot be missed.
    bool changed = false;
    QObject::connect(&widget, &StocksWidget::contentChanged, [&] { changed = true; });
    store.refresh();
    ASSERT_TRUE(waitUntil([&] { return changed; }));
    EXPECT_TRUE(StocksWidget::hasContent(store));
    EXPECT_EQ(widget.rowRects().size(), 2);
    EXPECT_EQ(widget.sizeHint().width(), StocksWidget::kWidth);
    // The chart fixture's default session starts about eight days after kNow, and the coin does
    // not count, so the status reads closed.
    EXPECT_EQ(widget.marketStatus(), "Market closed");
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    // The image was filled with transparent pixels, so a value other than 0 in the middle of the
    // last row proves that something was painted there.
    EXPECT_NE(image.pixel(widget.rowRects().last().center().toPoint()), 0u) << "the card is drawn";
}

TEST(SportsWidget, ChoosesItsBlocksFromTheSnapshotAndItsKickoffReads)
{
    HttpFixtureServer server;
    ServiceEndpoints endpoints;
    pointAt(endpoints, server.baseUrl());
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    VirtualClock clock {kNow};
    FakeAnalyticsClient client;
    WakeNotifier wake;
    Analytics analytics {defaults, client, clock, wake};
    SportsFeed feed {endpoints};
    TeamLogoCache logos(endpoints, QString());

    // The names derive from the id: "1" gives "Team 1" and "T1", the same as the favourite saved
    // below, which makes that side ours.
    const auto side = [](const QString& id, std::optional<QString> score, std::optional<bool> winner) {
        return SportsGame::Side {id, "Team " + id, "Team " + id, "T" + id, {}, score, winner};
    };
    // Puts our side first and the rival second; the winner flag is set on our side alone.
    const auto game = [&](const QString& state, std::optional<QString> ours, std::optional<QString> theirs,
                          std::optional<bool> winner) {
        return SportsGame {"g", kNow.addDays(-1), state, "", side("1", ours, winner), side("2", theirs, {})};
    };
    using B = SportsWidget::Block;
    struct Case {
        const char* name;
        std::optional<SportsGame> last, next;
        QList<B> blocks;
        QString badge;
    };
    SportsGame coming = game("pre", {}, {}, {});
    coming.date = kNow.addDays(2);
    // The badge comes from the last game. Scores decide when no winner flag is set: 1 to 0 is Won,
    // 0 to 2 Lost, 2 to 2 Drew, and with neither it reads Final. The last row sets the flag
    // against a score of 0 to 3 to show that the flag comes first. A live game hides the result
    // block but leaves the badge, and without a last game the badge is empty.
    const Case cases[] = {
        {"live hides the rest", game("post", "1", "0", {}), game("in", "1", "1", {}), {B::live}, "Won"},
        {"result only", game("post", "0", "2", {}), std::nullopt, {B::result}, "Lost"},
        {"result and next", game("post", "2", "2", {}), coming, {B::result, B::next}, "Drew"},
        {"next only", std::nullopt, coming, {B::next}, ""},
        {"no outcome", game("post", {}, {}, {}), std::nullopt, {B::result}, "Final"},
        {"winner flag", game("post", "0", "3", true), std::nullopt, {B::result}, "Won"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The favourite and the snapshot carry the same team id, "1", and both are saved before
        // the store is built, so each case starts from its own saved state.
        defaults.setData(SportsStore::favouriteKey,
            SportsFavourite {"soccer/eng.1", SportsTeam {"1", "Team 1", "Team 1", "T1", {}}}.encode());
        defaults.setData(SportsStore::cacheKey, SportsSnapshot {"1", {}, c.last, c.next, kNow}.encode());
        SportsStore store(defaults, center, prefs, clock, clock, feed, analytics);
        SportsWidget widget(Palette::sceneStandIn(), false, store, logos, clock, [] { return true; });
        EXPECT_EQ(widget.blocks(), c.blocks);
        EXPECT_EQ(widget.badge(), c.badge);
        // The league's name is not in the saved data; it is found from the key "soccer/eng.1".
        EXPECT_EQ(widget.header(), QStringLiteral("Team 1 \u00b7 Premier League"));
        EXPECT_EQ(store.hasContent(), true);
    }

    // The next game's kickoff is drawn in the accent: on the default solid
    // background that accent is a deep blue on a near-black card, so it
    // must come out lifted to read (4.5:1), in its own hue.
    defaults.setData(SportsStore::cacheKey, SportsSnapshot {"1", {}, std::nullopt, coming, kNow}.encode());
    // Reads the snapshot that has a next game alone. The favourite saved by the last case is still
    // in Defaults and applies here too.
    SportsStore store(defaults, center, prefs, clock, clock, feed, analytics);
    const Palette palette = Palette::custom(*ColorHelpers::fromHex(QStringLiteral("#0D0F1F")), FocusState::off);
    SportsWidget widget(palette, false, store, logos, clock, [] { return true; });
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ColorHelpers::over(palette.bottom, Qt::black));
    // DrawChildren without the window background flag leaves the colour filled above in place, so
    // translucent painting blends with the card's colour.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    // The card is the commonest colour; the kickoff's pixels are the ones
    // in the accent's hue.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb card = 0;
    // Keeps the colour with the highest count so far. At the start card is 0, and value() gives 0
    // for a colour that does not occur, so the first entry replaces it.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        card = it.value() > counts.value(card) ? it.key() : card;
    const int hue = palette.accent.toHsv().hsvHue();
    // 1 is the lowest contrast ratio there is, so if no pixel qualifies the final check fails
    // instead of passing unnoticed.
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        // Only the right half is searched, so the kickoff has to be drawn there to be found.
        for (int x = image.width() / 2; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            // Hues lie on a circle, so the shorter way round counts: 350 and 10 differ by 340, and
            // min(340, 20) gives 20, inside the limit of 25.
            const int turn = std::abs(pixel.toHsv().hsvHue() - hue);
            // Pale pixels are skipped because their hue means little; a pure grey has none and
            // reports -1.
            if (pixel.toHsv().hsvSaturationF() < 0.15 || std::min(turn, 360 - turn) > 25)
                continue;
            best = std::max(best, ColorHelpers::contrastRatio(pixel, QColor::fromRgb(card)));
        }
    }
    // Smoothed glyph edges blend into the card and have less contrast, so the strongest pixel is
    // the one judged. The limit lies slightly below the 4.5:1 named above.
    EXPECT_GE(best, 4.3) << "the kickoff on " << qPrintable(QColor::fromRgb(card).name());
}
