/*
 * Drives the integration widgets through a view factory and checks what they show: content, child
 * widgets, drawing lists, size hints and rendered pixels. A typical test creates a view for one
 * kind, writes to the shared state or the preferences, calls settle() so that queued refreshes
 * run, and then reads the view again. A ChangeCounter made after the view tells updates that alter
 * the screen from those that don't. Some later tests also register the integration cards, and two
 * of them let the desktop column build blocks of cards from the same state by calling refresh()
 * directly.
 */
#include "Features/Integrations/ServiceWidgetViews.h"
#include "Features/Integrations/AnalyticsWidget.h"
#include "Features/Integrations/CustomAPIsWidget.h"
#include "Features/Integrations/IssWidget.h"
#include "Features/Integrations/NasaWidget.h"
#include "Features/Integrations/OnThisDayWidget.h"
#include "Features/Integrations/QuoteWidget.h"
#include "Features/Integrations/RssWidget.h"
#include "Features/Integrations/SimpleIntegrationWidget.h"
#include "Surface/WallpaperContentView.h"
#include "Surface/WidgetSlot.h"
#include "Ui/ChipGrid.h"
#include "Ui/MetricChip.h"
#include "Ui/SectionLabel.h"

#include "ServiceWidgetsFixture.h"

#include <QBuffer>
#include <QLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Chip = SimpleIntegrationStats::Chip;

// The fixture base is built before this constructor's body runs, so the factory and the
// connections it hands over already exist. gtest makes a new object for each test, so state left
// by one test can't reach another.
class ServiceViews : public testing::Test, protected ServiceWidgetsFixture
{
protected:
    ServiceViews() { ServiceWidgetViews::registerAll(factory, connections); }

    // Hands the new widget to the caller as the expected type. If the kind yields another type,
    // the cast gives null and the widget is deleted here, since the empty pointer returned could
    // not free it. The failure is recorded with EXPECT because gtest's ASSERT macros need a
    // function that returns void.
    template <typename View> std::unique_ptr<View> create(WidgetKind kind)
    {
        QWidget* widget = factory.create(kind, context());
        auto* view = qobject_cast<View*>(widget);
        EXPECT_NE(view, nullptr) << WidgetKinds::rawValue(kind).toStdString();
        if (!view)
            delete widget;
        return std::unique_ptr<View>(view);
    }

    // The view drawn as the column draws it: hidden, in a slot.
    static QImage render(QWidget* view)
    {
        WidgetSlot slot(view, 1.0, std::nullopt);
        QImage image = slot.image(1.0);
        // Both steps come before the slot leaves scope: a QWidget deletes its children when it is
        // destroyed, and the caller's unique_ptr would then delete the view a second time.
        slot.layout()->removeWidget(view); // the test keeps the view
        view->setParent(nullptr);
        return image;
    }

    // A failed record keeps its visitor count, so a test that sees it disappear knows the error
    // alone was the reason.
    static AnalyticsStats analytics(const QString& label, std::optional<qint64> visitors, bool failed = false)
    {
        AnalyticsStats stats;
        stats.id = QUuid::createUuid();
        stats.label = label;
        stats.visitorsToday = visitors;
        stats.updated = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
        if (failed)
            stats.error = QStringLiteral("unauthorised");
        return stats;
    }
};

TEST_F(ServiceViews, EveryKindOfThisFamilyIsRegistered)
{
    for (const WidgetKind kind :
        {WidgetKind::analytics, WidgetKind::customAPIs, WidgetKind::ahrefs, WidgetKind::coingecko,
            WidgetKind::hackernews, WidgetKind::reddit, WidgetKind::producthunt, WidgetKind::bluesky,
            WidgetKind::currency, WidgetKind::gumroad, WidgetKind::polar, WidgetKind::vercel, WidgetKind::netlify,
            WidgetKind::quote, WidgetKind::rss, WidgetKind::nasa, WidgetKind::iss, WidgetKind::onThisDay}) {
        EXPECT_TRUE(factory.hasView(kind)) << WidgetKinds::rawValue(kind).toStdString();
        std::unique_ptr<QWidget> view(factory.create(kind, context()));
        ASSERT_NE(view, nullptr);
        // Nothing fetched yet: every view is empty.
        EXPECT_EQ(view->sizeHint(), QSize(0, 0)) << WidgetKinds::rawValue(kind).toStdString();
    }
    EXPECT_FALSE(factory.hasView(WidgetKind::trustmrr));
}

TEST_F(ServiceViews, QuoteHasContentOnlyWithAQuoteAndKeepsAnEarlierTest)
{
    EXPECT_FALSE(factory.hasContent(WidgetKind::quote, state, prefs));
    state.setQuote(QuoteInfo {QStringLiteral("Less is more."), QStringLiteral("Mies")});
    EXPECT_TRUE(factory.hasContent(WidgetKind::quote, state, prefs));

    // A test set before registration has to survive it. The state still holds a quote at this
    // point, so the standard test would answer true and a false can come only from the one set
    // here.
    WidgetContentTests ownTests;
    ownTests.setTest(WidgetKind::quote, [](const AppState&, const PreferencesStore&) { return false; });
    WidgetViewFactory other(ownTests);
    ServiceWidgetViews::registerAll(other, connections);
    EXPECT_FALSE(other.hasContent(WidgetKind::quote, state, prefs));
}

TEST_F(ServiceViews, QuoteAppearsWhenItArrivesAndWrapsAtItsWidth)
{
    auto view = create<QuoteWidget>(WidgetKind::quote);
    // Made after the view, so changes during the view's creation are not counted.
    ChangeCounter changed(view.get());
    // An empty author still gives an author line, reduced to its lead-in "- ", and the quote gains
    // curly quotation marks.
    state.setQuote(QuoteInfo {QStringLiteral("short"), QString()});
    settle();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(view->content().has_value());
    EXPECT_EQ(view->content()->quote, QStringLiteral("\u201Cshort\u201D"));
    EXPECT_EQ(view->content()->author, QStringLiteral("- "));
    EXPECT_EQ(view->sizeHint().width(), QuoteWidget::kWidth);
    const int oneLine = view->sizeHint().height();

    state.setQuote(QuoteInfo {QStringLiteral("long words ").repeated(40), QStringLiteral("Someone")});
    settle();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_GT(view->sizeHint().height(), oneLine);
    // Never compressed: a narrower width needs more height, never less.
    EXPECT_GT(view->heightForWidth(300), view->heightForWidth(520));

    // The same quote again changes nothing on screen.
    state.setQuote(state.quote());
    settle();
    EXPECT_EQ(changed.count(), 2);

    state.setQuote(std::nullopt);
    settle();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(view->sizeHint(), QSize(0, 0));
}

TEST_F(ServiceViews, AnalyticsShowsOneBlockPerFreshSiteAndFollowsTheNumberStyle)
{
    auto view = create<AnalyticsWidget>(WidgetKind::analytics);
    ChangeCounter changed(view.get());
    // Three records lead to two blocks: the failed one is left out although it has a count of 5.
    // The missing count reads as 0, and the empty label falls back to "Site analytics".
    AnalyticsStats failed = analytics(QStringLiteral("Broken"), 5, true);
    state.setAnalyticsStats({analytics(QStringLiteral("Blog"), std::nullopt), failed, analytics(QString(), 12345)});
    settle();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(view->blocks().size(), 2);
    EXPECT_EQ(view->blocks()[0].title, QStringLiteral("Blog"));
    EXPECT_EQ(view->blocks()[0].chips[0].text, QStringLiteral("0 visitors today"));
    EXPECT_EQ(view->blocks()[1].title, QStringLiteral("Site analytics"));
    EXPECT_EQ(view->blocks()[1].chips[0].text, QStringLiteral("12,345 visitors today"));

    // Two captions, upper-cased, and four chips in the widget tree.
    QStringList captions;
    for (const SectionLabel* label : view->findChildren<SectionLabel*>())
        captions.append(label->text());
    EXPECT_EQ(captions, (QStringList {"BLOG", "SITE ANALYTICS"}));
    EXPECT_EQ(view->findChildren<MetricChip*>().size(), 4);
    EXPECT_GT(view->sizeHint().height(), 2 * MetricChip::kHeight);

    // A setting that changes no text changes nothing on screen.
    prefs.setUnitSystem(prefs.unitSystem() == UnitSystem::metric ? UnitSystem::imperial : UnitSystem::metric);
    settle();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ServiceViews, ChipsOfACompositeViewLandInTheRenderedImage)
{
    CustomAPIResult result;
    result.values = {{QUuid::createUuid(), QStringLiteral("Price"), QStringLiteral("42")}};
    state.setCustomResults({result});
    // The state is filled before the view exists and settle() is not called, so the view has to
    // read the current results while it is being created.
    auto view = create<CustomAPIsWidget>(WidgetKind::customAPIs);
    ASSERT_EQ(view->chips().size(), 1);
    EXPECT_EQ(view->chips()[0].text, QStringLiteral("Price: 42"));
    const QImage image = render(view.get());
    ASSERT_FALSE(image.isNull());
    // The chip's red card fill sits below the caption, right of its text.
    const int captionHeight = view->findChild<SectionLabel*>()->sizeHint().height();
    const QColor fill = image.pixelColor(200, captionHeight + CustomAPIsWidget::kRowSpacing + MetricChip::kHeight / 2);
    EXPECT_GT(fill.red(), 200);
    // White would pass the check on red as well; the low green value is what tells the card fill
    // from light text.
    EXPECT_LT(fill.green(), 60);
}

TEST_F(ServiceViews, CustomEndpointsGatherIntoOneGridAndAFailedOneDropsOut)
{
    auto view = create<CustomAPIsWidget>(WidgetKind::customAPIs);
    CustomAPIResult first;
    // The ids are all null here, so five chips from five values also show that values are not
    // merged by id.
    first.values = {{QUuid(), "A", "1"}, {QUuid(), "B", "2"}};
    CustomAPIResult second;
    second.values = {{QUuid(), "C", "3"}, {QUuid(), "D", "4"}, {QUuid(), "E", "5"}};
    state.setCustomResults({first, second});
    settle();
    EXPECT_EQ(view->findChildren<MetricChip*>().size(), 5);
    EXPECT_EQ(view->findChildren<MetricChip*>().first()->text(), QStringLiteral("A: 1"));
    second.error = QStringLiteral("timeout");
    state.setCustomResults({first, second});
    settle();
    EXPECT_EQ(view->findChildren<MetricChip*>().size(), 2);
    first.error = QStringLiteral("timeout");
    state.setCustomResults({first, second});
    settle();
    EXPECT_EQ(view->sizeHint(), QSize(0, 0));
    EXPECT_TRUE(view->findChildren<SectionLabel*>().isEmpty());
}

TEST_F(ServiceViews, CardWidgetShowsOneCardPerAccountOfItsProviderOnly)
{
    auto view = create<SimpleIntegrationWidget>(WidgetKind::hackernews);
    ChangeCounter changed(view.get());
    // Five records give three cards: the one from another provider and the one with an error drop
    // out, leaving "one", "two" and "three".
    state.setSimpleStats(
        {result("hackernews", "one", {{"star", "10 karma"}}), result("reddit", "not mine"), result("hackernews", "two"),
            result("hackernews", "three"), result("hackernews", "failed", {}, QStringLiteral("502"))});
    settle();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(view->cards().size(), 3);
    const auto cards = view->findChildren<IntegrationSummaryCard*>();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->rows()[1].text, QStringLiteral("one"));
    // Two columns 240 wide, 12 apart; the third card starts the second row.
    EXPECT_EQ(view->sizeHint().width(), 2 * 240 + 12);
    view->resize(view->sizeHint());
    // The view is never shown, so Qt would not lay it out by itself; setting the layout's geometry
    // places the cards at once.
    view->layout()->setGeometry(QRect(QPoint(0, 0), view->sizeHint()));
    EXPECT_EQ(cards[1]->geometry().left(), 252);
    EXPECT_EQ(cards[2]->geometry().left(), 0);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge before
    // the gap of 12.
    EXPECT_EQ(cards[2]->geometry().top(), cards[0]->geometry().bottom() + 1 + 12);
}

TEST_F(ServiceViews, CoinWidgetHidesAFailedFetchUntilTheNextSuccess)
{
    auto view = create<SimpleIntegrationWidget>(WidgetKind::coingecko);
    SimpleIntegrationStats coin = result("coingecko", "Bitcoin", {{"bitcoinsign.circle", "$5.00"}});
    state.setSimpleStats({coin});
    settle();
    ASSERT_EQ(view->findChildren<CryptoPriceCard*>().size(), 1);
    // The old price stays in the record beside the error, and the card must still go rather than
    // show a stale figure.
    coin.error = QStringLiteral("429");
    state.setSimpleStats({coin});
    settle();
    EXPECT_TRUE(view->findChildren<CryptoPriceCard*>().isEmpty());
    EXPECT_EQ(view->sizeHint(), QSize(0, 0));
    coin.error.reset();
    state.setSimpleStats({coin});
    settle();
    EXPECT_EQ(view->findChildren<CryptoPriceCard*>().size(), 1);
}

TEST(SimpleIntegrationCards, AnIdentifierThatNamesNoKindShowsNothing)
{
    // The record's provider matches the identifier asked for, so the empty result can't come from
    // the provider filter; the name has to be recognised as a kind as well.
    const QList<SimpleIntegrationStats> all = {ServiceWidgetsFixture::result("mastodon", "x")};
    EXPECT_TRUE(SimpleIntegrationWidget::cards(all, QStringLiteral("mastodon")).isEmpty());
    // A kind without a card (the feed) shows nothing either.
    EXPECT_TRUE(
        SimpleIntegrationWidget::cards({ServiceWidgetsFixture::result("rss", "x")}, QStringLiteral("rss")).isEmpty());
}

TEST_F(ServiceViews, FeedsGiveOneCardEachWithEveryItemAndVanishWhenFailed)
{
    auto view = create<RssWidget>(WidgetKind::rss);
    QList<Chip> items;
    for (int i = 0; i < 8; ++i)
        items.append({QStringLiteral("doc.text"), QStringLiteral("Item %1").arg(i)});
    SimpleIntegrationStats planet = result("rss", QString(), items);
    SimpleIntegrationStats blog = result("rss", QStringLiteral("Blog"), {{"doc.text", "Long title "}});
    blog.chips[0].text = QStringLiteral("A very long item title that goes on and on ").repeated(6);
    state.setSimpleStats({planet, result("reddit", "r"), blog});
    settle();
    ASSERT_EQ(view->feeds().size(), 2);
    EXPECT_EQ(view->feeds()[0].title, QStringLiteral("Feed"));
    EXPECT_EQ(view->feeds()[0].items.size(), 8);

    const auto drawing = view->drawingAt(RssWidget::kWidth);
    // Two card faces 12 apart; 1 + 8 texts in the first card, 1 + 1 in the second.
    ASSERT_EQ(drawing.fills.size(), 2);
    EXPECT_EQ(drawing.fills[1].rect.top(), drawing.fills[0].rect.bottom() + RssWidget::kCardSpacing);
    EXPECT_EQ(drawing.texts.size(), 9 + 2);
    // One symbol per item and none for the titles: 8 + 1 = 9.
    EXPECT_EQ(drawing.symbols.size(), 9);
    const WrappedText& longItem = drawing.texts.last().text;
    EXPECT_EQ(longItem.lines().size(), 2);
    EXPECT_TRUE(longItem.isTruncated());
    EXPECT_EQ(drawing.size.width(), RssWidget::kWidth);

    planet.error = QStringLiteral("404");
    state.setSimpleStats({planet, blog});
    settle();
    ASSERT_EQ(view->feeds().size(), 1);
    EXPECT_EQ(view->feeds()[0].title, QStringLiteral("Blog"));
}

TEST_F(ServiceViews, SpaceStationLineFollowsPositionAndUnits)
{
    prefs.setUnitSystem(UnitSystem::metric); // en_US starts on imperial units
    auto view = create<IssWidget>(WidgetKind::iss);
    ChangeCounter changed(view.get());
    // 418.6 rounds to 419 km; in miles it is about 260.1, hence 260. Without a place the line says
    // "in orbit".
    state.setIss(ISSInfo {std::nullopt, std::nullopt, 418.6});
    settle();
    EXPECT_EQ(view->text(), QStringLiteral("ISS in orbit \u00B7 419 km up"));
    prefs.setUnitSystem(UnitSystem::imperial);
    settle();
    EXPECT_EQ(view->text(), QStringLiteral("ISS in orbit \u00B7 260 mi up"));
    // One change for the position and one for the switch to miles; the switch to metric came
    // before the counter existed.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_GE(view->sizeHint().height(), IssWidget::kMinHeight);
    EXPECT_LE(view->sizeHint().width(), IssWidget::kMaxWidth);

    state.setIss(
        ISSInfo {QStringLiteral("a place with a name long enough to need a second line ").repeated(3), 850, 420});
    settle();
    EXPECT_LE(view->sizeHint().width(), IssWidget::kMaxWidth);
    // A wrapped line ends at a word, so the width may fall a little short of the maximum; 60 is
    // the slack this test allows.
    EXPECT_GT(view->sizeHint().width(), IssWidget::kMaxWidth - 60);
    EXPECT_GT(view->sizeHint().height(), IssWidget::kMinHeight);
}

TEST_F(ServiceViews, EventOfTheDayIsCutAfterThreeLines)
{
    auto view = create<OnThisDayWidget>(WidgetKind::onThisDay);
    state.setOnThisDay(OnThisDayInfo {QStringLiteral("1969"), QStringLiteral("Something happened. ").repeated(40)});
    settle();
    ASSERT_TRUE(view->text().has_value());
    EXPECT_TRUE(view->text()->startsWith(QStringLiteral("1969 \u00B7 Something")));
    const auto drawing = view->drawingAt(OnThisDayWidget::kWidth);
    ASSERT_EQ(drawing.texts.size(), 2);
    EXPECT_EQ(drawing.texts[0].text.lines(), QStringList {QStringLiteral("ON THIS DAY")});
    EXPECT_EQ(drawing.texts[1].text.lines().size(), OnThisDayWidget::kMaxLines);
    EXPECT_TRUE(drawing.texts[1].text.isTruncated());
    // The height follows from the text after the cut plus 6 below it, so the 800 characters put in
    // do not make the view taller.
    EXPECT_EQ(drawing.size.height(), drawing.texts[1].origin.y() + drawing.texts[1].text.height() + 6);
}

// Encodes a solid blue picture of the given size in memory. PNG is lossless and the image format
// has no alpha, so a test can later compare a pixel with exact blue.
QByteArray png(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(ServiceViews, PictureOfTheDayDecodesOnceAndDropsOnlyAnUndecodableImage)
{
    auto view = create<NasaWidget>(WidgetKind::nasa);
    EXPECT_EQ(view->sizeHint(), QSize(0, 0));
    state.setApod(APODInfo {QStringLiteral("Pillars"), QStringLiteral("2026-03-04"), png(QSize(800, 400))});
    settle();
    EXPECT_TRUE(view->hasPicture());
    const auto drawing = view->drawingAt(NasaWidget::kMaxWidth);
    ASSERT_EQ(drawing.pictures.size(), 1);
    // The frame is measured in widget units and the image in pixels, twice as many each way: 260 x
    // 2 = 520 and 150 x 2 = 300. The 2:1 source differs in shape from the frame, yet the result
    // has the frame's exact shape.
    EXPECT_EQ(drawing.pictures[0].rect.size(), QSizeF(260, 150));
    EXPECT_EQ(drawing.pictures[0].image.size(), QSize(520, 300));
    EXPECT_LE(view->sizeHint().width(), NasaWidget::kMaxWidth);

    // The new bytes can't be decoded, so the picture must go while the text stays; the view is not
    // to keep the earlier picture.
    state.setApod(APODInfo {QStringLiteral("Pillars"), QString(), QByteArray("not an image")});
    settle();
    EXPECT_FALSE(view->hasPicture());
    EXPECT_TRUE(view->drawingAt(NasaWidget::kMaxWidth).pictures.isEmpty());
    EXPECT_GT(view->sizeHint().height(), 0); // caption and title stay
}

struct PictureCase {
    QSize source;
};

class PictureToFill : public testing::TestWithParam<PictureCase>
{
};

TEST_P(PictureToFill, AnyShapeFillsTheFrameWithoutGrowingBeyondIt)
{
    // The result has twice the frame's size in each direction whatever the source, and 260, 150 is
    // its centre. Finding exact blue there shows that the picture reaches the middle and was not
    // left blank.
    const QImage picture = NasaWidget::pictureToFill(png(GetParam().source), QSize(260, 150));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(520, 300));
    EXPECT_EQ(picture.pixelColor(260, 150), QColor(Qt::blue));
}

// The shapes run from a single pixel to 3000 by 2000. The extremes matter most: scaled whole to a
// width of 520, the 1 by 4000 picture would be 2,080,000 pixels high, so the result must stay at
// the frame's size.
INSTANTIATE_TEST_SUITE_P(Shapes, PictureToFill,
    testing::Values(PictureCase {QSize(1, 4000)}, PictureCase {QSize(4000, 1)}, PictureCase {QSize(1, 1)},
        PictureCase {QSize(260, 150)}, PictureCase {QSize(3000, 2000)}));

TEST(PictureToFillEdges, NothingForEmptyBytesOrAnEmptyFrame)
{
    EXPECT_TRUE(NasaWidget::pictureToFill(QByteArray(), QSize(260, 150)).isNull());
    EXPECT_TRUE(NasaWidget::pictureToFill(png(QSize(10, 10)), QSize(0, 150)).isNull());
}

TEST_F(ServiceViews, CardRowsOfTheColumnComeFromFreshResultsOfEachKind)
{
    ServiceWidgetViews::registerIntegrationCards(factory, state, connections);
    const SimpleIntegrationStats polar = result("polar", "Acme", {{"dollarsign", "$5"}});
    state.setSimpleStats({result("polar", "x", {}, QStringLiteral("err")), polar, result("vercel", "Vercel")});
    const QList<SimpleIntegrationStats> stats = factory.cardStats(WidgetKind::polar);
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0].id, polar.id);
    EXPECT_TRUE(factory.cardStats(WidgetKind::github).isEmpty());

    std::unique_ptr<QWidget> card(factory.createCard(polar, WidgetKind::polar, context()));
    auto* summary = qobject_cast<IntegrationSummaryCard*>(card.get());
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->rows()[0].text, QStringLiteral("Polar"));
    EXPECT_EQ(factory.createCard(polar, WidgetKind::trustmrr, context()), nullptr);

    // The built card keeps following its result.
    SimpleIntegrationStats updated = polar;
    // Copying keeps the id, so the card meets its own record with a new figure; result() would
    // make a record with another id.
    updated.chips = {{"dollarsign", "$6"}};
    state.setSimpleStats({updated});
    settle();
    EXPECT_EQ(summary->rows().last().text, QStringLiteral("$6"));
}

TEST_F(ServiceViews, DesktopColumnPacksConsecutiveCardKindsIntoOneBlockOfCards)
{
    ServiceWidgetViews::registerIntegrationCards(factory, state, connections);
    // Everything is switched off first, so no other kind can add an item or stand between the two
    // and split the block.
    for (const WidgetKind kind : WidgetKinds::allCases())
        prefs.set(kind, WidgetPlacement::off);
    prefs.set(WidgetKind::reddit, WidgetPlacement::always);
    prefs.set(WidgetKind::polar, WidgetPlacement::always);
    state.setSimpleStats({result("reddit", "me", {{"person", "10"}}), result("polar", "Acme", {{"dollarsign", "$1"}}),
        result("reddit", "other"), result("polar", "x", {}, QStringLiteral("err"))});
    WallpaperContentView content(state, prefs, WallpaperContentView::Style::wallpaper, std::nullopt, factory);
    content.setPalette(palette());
    content.setAvailable(QSize(1200, 800));
    // Builds the items right away, so the palette and the available size are set before it and no
    // settling is needed.
    content.refresh();
    ASSERT_EQ(content.items().size(), 1);
    // The desktop's fixed order puts Polar before Reddit.
    EXPECT_EQ(content.items()[0].identifier, QStringLiteral("polar+reddit"));
    const QList<WidgetSlot*> cardSlots = WallpaperContentView::slotsOf(content.items()[0].widget);
    ASSERT_EQ(cardSlots.size(), 3); // the one fresh Polar result, then both Reddit accounts
    // Gives an empty text for a slot whose view is not a card or has no rows, so a wrong view
    // fails the comparison instead of crashing.
    const auto title = [&](int i) {
        auto* card = qobject_cast<IntegrationSummaryCard*>(cardSlots[i]->view());
        return card ? card->rows().value(0).text : QString();
    };
    EXPECT_EQ(title(0), QStringLiteral("Polar"));
    EXPECT_EQ(title(1), QStringLiteral("Reddit"));
    EXPECT_EQ(title(2), QStringLiteral("Reddit"));
    EXPECT_EQ(cardSlots[0]->viewSize().width(), IntegrationCardView::kWidth);
}

TEST_F(ServiceViews, ANewAccountsResultGetsItsCardWithoutAnyOtherChange)
{
    ServiceWidgetViews::registerIntegrationCards(factory, state, connections);
    for (const WidgetKind kind : WidgetKinds::allCases())
        prefs.set(kind, WidgetPlacement::off);
    prefs.set(WidgetKind::reddit, WidgetPlacement::always);
    const SimpleIntegrationStats first = result("reddit", "me", {{"person", "10"}});
    state.setSimpleStats({first});
    WallpaperContentView content(state, prefs, WallpaperContentView::Style::wallpaper, std::nullopt, factory);
    content.setPalette(palette());
    content.setAvailable(QSize(1200, 800));
    content.refresh();
    ASSERT_EQ(content.items().size(), 1);
    ASSERT_EQ(WallpaperContentView::slotsOf(content.items()[0].widget).size(), 1);

    // A second account's first result arrives: the same kinds, one more card.
    state.setSimpleStats({first, result("reddit", "other", {{"person", "3"}})});
    // The block's kinds are the same as before, so a refresh that compared them alone would keep
    // the single slot; the number of results has to count too.
    content.refresh();
    ASSERT_EQ(content.items().size(), 1);
    EXPECT_EQ(WallpaperContentView::slotsOf(content.items()[0].widget).size(), 2);
}

TEST_F(ServiceViews, CardFaceIsDrawnInTheCardFillAndAnEmptyCardDrawsNothing)
{
    IntegrationSummaryCard card({QStringLiteral("Reddit"), std::nullopt, {{"star", "9"}}}, palette());
    card.resize(240, card.sizeHint().height());
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the corners
    // and hide that they are rounded.
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Three pixels above the bottom edge is below the last row's text, so the colour found is the
    // bare fill.
    EXPECT_EQ(image.pixelColor(120, card.height() - 3), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // rounded corner

    // The widget keeps its old size after the rows go, so the same pixel can be checked again on
    // the cleared image.
    card.setRows({});
    EXPECT_EQ(card.sizeHint(), QSize(0, 0));
    image.fill(Qt::transparent);
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(120, card.height() - 3).alpha(), 0);
}

} // namespace
