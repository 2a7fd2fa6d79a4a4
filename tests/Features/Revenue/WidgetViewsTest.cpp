/*
 * Checks the revenue, AI and GitHub widget views against figures built by hand and put into
 * AppState. A test sets one or more lists on the state, builds a view by kind through the shared
 * factory, and reads back the labels, chips, text lines and maps it finds among the view's child
 * widgets. Data set before create() shows at once. Data set afterwards reaches a living view only
 * when the event loop turns, so those tests call processEvents() before looking. Positions and
 * sizes mean something only after layOut(), since no view is ever shown.
 */
#include "Features/GitHub/ContributionHeatmap.h"
#include "Features/GitHub/GitHubGraphWidget.h"
#include "Features/GitHub/GitHubWidget.h"
#include "Features/GitHub/GitHubWidgetViews.h"
#include "Features/Revenue/AIProviderWidget.h"
#include "Features/Revenue/RevenueProviderWidget.h"
#include "Features/Revenue/RevenueWidget.h"
#include "Features/Revenue/RevenueWidgetViews.h"
#include "Features/Revenue/TrustMRRWidget.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/IntegrationTextLine.h"
#include "Ui/MetricChip.h"
#include "Ui/SectionLabel.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts a view's contentChanged() announcements.
struct ChangeCounter {
    int count = 0;
    explicit ChangeCounter(WidgetView* view)
    {
        // The lambda captures this and the connection is tied to the view alone, so a counter must
        // stay where it was built for as long as the view can still announce changes.
        QObject::connect(view, &WidgetView::contentChanged, [this] { ++count; });
    }
};

// Half an hour before the 10:30 that the fixture hands to AppState; the sample figures share it as
// their fetch time.
const QDateTime kFetchedAt(QDate(2026, 3, 4), QTime(10, 0));

// Three tests loop over this list, so a kind added to the family gets their checks only once it is
// named here.
const std::vector<WidgetKind> kOwnKinds {WidgetKind::revenue, WidgetKind::github, WidgetKind::githubGraph,
    WidgetKind::chartmogul, WidgetKind::lemonsqueezy, WidgetKind::dodo, WidgetKind::openai, WidgetKind::claude,
    WidgetKind::trustmrr};

// GoogleTest builds a new fixture for each test, so no figures carry over. Members are constructed
// in the order they are declared: prefs needs defaults and center, and factory needs contentTests,
// so those have to stay above them.
class RevenueViews : public testing::Test
{
protected:
    Defaults defaults {QString()};
    NotificationCenter center;
    // The locale is pinned to US English instead of being taken from the machine that runs the
    // tests.
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    AppState state {QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
    WidgetContentTests contentTests;
    WidgetViewFactory factory {contentTests};

    RevenueViews()
    {
        // Both families go into the same factory before any test body runs, so create() and
        // hasContent() can be asked about every kind in kOwnKinds.
        RevenueWidgetViews::registerAll(factory);
        GitHubWidgetViews::registerAll(factory);
    }

    // Takes ownership of the raw pointer the factory returns. The view gets no parent, so it dies
    // with the unique_ptr, before the fixture's state and prefs. The palette is the one the colour
    // check compares with.
    std::unique_ptr<QWidget> create(WidgetKind kind)
    {
        return std::unique_ptr<QWidget>(factory.create(kind, {Palette::sceneStandIn(), false, state, prefs}));
    }

    // Lays a view out at its own size the way the column does before drawing it.
    static void layOut(QWidget& view)
    {
        view.resize(view.sizeHint());
        // An empty view has a size hint of 0 by 0, and an image of that size is null and cannot be
        // painted on, so the image is at least one pixel each way.
        QImage image(view.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Rendering makes Qt activate the layouts and deliver pending resizes even though the
        // widget was never shown. The picture is thrown away; what counts is that x(), y() and the
        // sizes are final afterwards.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    // Captions of all blocks in one list, in the order findChildren() walks down the widget tree.
    // Callers compare the whole list, so both a wrong order and an extra block fail.
    static QStringList labels(const QWidget& view)
    {
        QStringList texts;
        for (const SectionLabel* label : view.findChildren<SectionLabel*>())
            texts.append(label->text());
        return texts;
    }

    // Chips are not grouped by block: with two accounts the second one's chips follow the first
    // one's in the same list.
    static QStringList chipTexts(const QWidget& view)
    {
        QStringList texts;
        for (const MetricChip* chip : view.findChildren<MetricChip*>())
            texts.append(chip->text());
        return texts;
    }
};

// An account without an error, earning 4200 cents today. An empty label makes the view fall back
// to the caption REVENUE.
StripeStats stripeStats(const QString& label, qint64 payments = 3)
{
    StripeStats stats;
    // Each call makes a new id, so two calls never give equal figures. A test that needs the same
    // account twice has to copy one value.
    stats.connectionId = QUuid::createUuid();
    stats.label = label;
    stats.currency = QStringLiteral("USD");
    stats.todayRevenueCents = 4200;
    stats.todayPayments = payments;
    stats.updated = kFetchedAt;
    return stats;
}

// Leaves showStats and contributions at their defaults; tests about the graph fill in
// contributions themselves.
GitHubStats account(const QString& label)
{
    GitHubStats stats;
    stats.connectionId = QUuid::createUuid();
    stats.label = label;
    stats.updated = kFetchedAt;
    return stats;
}

// Builds count columns of seven identical days. Totals are passed separately wherever a graph is
// built, so they need not follow from these days.
QList<QList<ContributionDay>> weeksOf(int count)
{
    return QList<QList<ContributionDay>>(count, QList<ContributionDay>(7, ContributionDay {2, 2}));
}

TEST_F(RevenueViews, EveryKindOfTheFamilyHasAView)
{
    for (const WidgetKind kind : kOwnKinds) {
        // Being registered and being buildable are checked apart, and the raw value names the kind
        // that failed.
        EXPECT_TRUE(factory.hasView(kind)) << WidgetKinds::rawValue(kind).toStdString();
        EXPECT_NE(create(kind), nullptr);
    }
    // The cast gives null unless the factory built exactly this class or one derived from it. The
    // temporary view lives until the end of the statement, so the pointer is compared while the
    // view still exists.
    EXPECT_NE(dynamic_cast<RevenueProviderWidget*>(create(WidgetKind::dodo).get()), nullptr);
    auto* ai = dynamic_cast<AIProviderWidget*>(create(WidgetKind::claude).get());
    ASSERT_NE(ai, nullptr);
}

// One class serves several kinds, RevenueProviderWidget both dodo and lemonsqueezy, so the
// provider string is what tells the instances apart. It has the same form as the provider field of
// the list entries. The static_cast checks nothing at run time and relies on the factory's
// mapping.
TEST_F(RevenueViews, ProviderViewsAreToldTheirKindsRawValue)
{
    const auto lemon = create(WidgetKind::lemonsqueezy);
    EXPECT_EQ(static_cast<RevenueProviderWidget*>(lemon.get())->provider(), QStringLiteral("lemonsqueezy"));
    const auto openai = create(WidgetKind::openai);
    EXPECT_EQ(static_cast<AIProviderWidget*>(openai.get())->provider(), QStringLiteral("openai"));
}

TEST_F(RevenueViews, WithNothingFetchedEveryViewIsEmptyAndTakesNoRoom)
{
    for (const WidgetKind kind : kOwnKinds) {
        const auto view = create(kind);
        // Zero by zero is asked for explicitly: a plain QWidget without a layout would answer with
        // the invalid size (-1, -1).
        EXPECT_EQ(view->sizeHint(), QSize(0, 0)) << WidgetKinds::rawValue(kind).toStdString();
        EXPECT_TRUE(view->findChildren<SectionLabel*>().isEmpty());
    }
}

// What the catalogue lays out and what the view draws must agree, or the
// column shows an empty frame (or hides a filled widget).
TEST_F(RevenueViews, ViewsDrawExactlyWhenTheCatalogueSaysTheyHaveContent)
{
    // The samples sit at the edges of having content: a failed account, and provider entries with
    // no name and no figures.
    StripeStats failedStripe = stripeStats(QStringLiteral("F"));
    failedStripe.error = QStringLiteral("401");
    RevenueStats mogul;
    mogul.id = QUuid::createUuid();
    mogul.provider = QStringLiteral("chartmogul");
    mogul.updated = kFetchedAt;
    AIUsageStats claude;
    claude.provider = QStringLiteral("claude");
    claude.updated = kFetchedAt;
    SimpleIntegrationStats trust;
    trust.provider = QStringLiteral("trustmrr");
    trust.updated = kFetchedAt;
    GitHubStats quiet = account(QStringLiteral("q"));
    // This account opts out of the counts, has failed, and holds a graph without rows, so the
    // count view and the graph view may answer differently for it.
    quiet.showStats = false;
    quiet.error = QStringLiteral("x");
    quiet.contributions = ContributionGraph {};

    // Steps build on each other. Each one replaces a single list and leaves the others as earlier
    // steps set them, so by the last step all four lists are filled.
    const std::vector<std::function<void()>> steps {
        [&] { state.setStripeStats({failedStripe}); },
        [&] {
            // A working account joins the failed one, so the answer has to depend on the list as a
            // whole and not on its first entry.
            state.setStripeStats({failedStripe, stripeStats(QString())});
        },
        [&] { state.setRevenueStats({mogul}); },
        [&] { state.setAiUsage({claude}); },
        [&] { state.setSimpleStats({trust}); },
        [&] { state.setGithubStats({quiet}); },
        [&] {
            // Again a mixed list: the second account keeps the default showStats and has no graph.
            state.setGithubStats({quiet, account(QString())});
        },
    };
    for (size_t step = 0; step < steps.size(); ++step) {
        steps[step]();
        for (const WidgetKind kind : kOwnKinds) {
            // A new view for each check reads the state while it is built, so no event loop turn
            // is needed here.
            const auto view = create(kind);
            // A caption stands for "something is drawn", because even a block without chips or
            // rows keeps its label.
            const bool draws = !view->findChildren<SectionLabel*>().isEmpty();
            EXPECT_EQ(draws, factory.hasContent(kind, state, prefs))
                << "step " << step << " " << WidgetKinds::rawValue(kind).toStdString();
        }
    }
}

TEST_F(RevenueViews, RevenueBlocksShowLabelHeadlineAndChips)
{
    state.setStripeStats({stripeStats(QStringLiteral("Shop"), 1234), stripeStats(QString())});
    const auto view = create(WidgetKind::revenue);
    // Labels are shown in capitals, and the account without a label gets the general caption.
    EXPECT_EQ(labels(*view), QStringList({QStringLiteral("SHOP"), QStringLiteral("REVENUE")}));
    const QList<IntegrationTextLine*> headlines = view->findChildren<IntegrationTextLine*>();
    ASSERT_EQ(headlines.size(), 2);
    // 4200 cents are 42 dollars, and the headline shows no decimals.
    EXPECT_EQ(headlines[0]->text(), QStringLiteral("$42 earned today"));
    EXPECT_EQ(headlines[0]->colour(), Palette::sceneStandIn().text);
    const QStringList chips = chipTexts(*view);
    // Ten is the number for both blocks together; the first chip belongs to the first account.
    ASSERT_EQ(chips.size(), 10);
    // Payments are written without a thousands separator, unlike the "1,234 paid customers" of the
    // provider views.
    EXPECT_EQ(chips[0], QStringLiteral("1234 payments today"));
}

TEST_F(RevenueViews, BlocksStand16ApartAndRows10Apart)
{
    state.setStripeStats({stripeStats(QStringLiteral("A")), stripeStats(QStringLiteral("B"))});
    const auto view = create(WidgetKind::revenue);
    layOut(*view);
    const QList<SectionLabel*> captions = view->findChildren<SectionLabel*>();
    ASSERT_EQ(captions.size(), 2);
    // A caption's parent is its block, so the y values below are measured from the top of the
    // view.
    QWidget* first = captions[0]->parentWidget();
    QWidget* second = captions[1]->parentWidget();
    EXPECT_EQ(first->y(), 0);
    EXPECT_EQ(second->y(), first->height() + 16);
    const QList<IntegrationTextLine*> headlines = view->findChildren<IntegrationTextLine*>();
    // Both widgets sit in the first block, so this is the gap between two rows inside it.
    EXPECT_EQ(headlines[0]->y(), captions[0]->height() + 10);
    // Nothing is added after the last block: the 16 points stand only between blocks.
    EXPECT_EQ(view->height(), first->height() + 16 + second->height());
}

TEST_F(RevenueViews, ViewFollowsTheModelAndAnnouncesOnlyRealChanges)
{
    const auto view = create(WidgetKind::revenue);
    auto* revenue = static_cast<RevenueWidget*>(view.get());
    // Connected after the view was built, so only later changes are counted.
    ChangeCounter spy(revenue);

    const StripeStats shop = stripeStats(QStringLiteral("Shop"));
    state.setStripeStats({shop});
    state.setStripeStats({shop}); // a burst in one turn: one re-read
    // The setter only schedules the re-read; it happens in this turn, and both calls above are
    // answered by one announcement.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count, 1);
    EXPECT_EQ(revenue->blocks().size(), 1);

    state.setStripeStats({shop}); // same figures again
    state.setRevenueStats({}); // a list this view does not read
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count, 1);

    // The copy keeps the id, so this is the same account now failing. Its block goes away
    // entirely, which counts as a real change and brings the view back to 0 by 0.
    StripeStats failed = shop;
    failed.error = QStringLiteral("card_error");
    state.setStripeStats({failed});
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count, 2);
    EXPECT_TRUE(revenue->blocks().isEmpty());
    EXPECT_EQ(revenue->sizeHint(), QSize(0, 0));
}

TEST_F(RevenueViews, ProviderViewIgnoresOtherServicesInTheSameList)
{
    RevenueStats lemon;
    lemon.id = QUuid::createUuid();
    lemon.provider = QStringLiteral("lemonsqueezy");
    lemon.providerName = QStringLiteral("Lemon Squeezy");
    lemon.currency = QStringLiteral("USD");
    lemon.mrrCents = 990000;
    lemon.paidCustomers = 1234;
    lemon.updated = kFetchedAt;
    // The copy differs in its provider alone. If the view did not filter by provider, two captions
    // would appear instead of one.
    RevenueStats dodo = lemon;
    dodo.provider = QStringLiteral("dodo");
    const auto view = create(WidgetKind::lemonsqueezy);
    state.setRevenueStats({dodo, lemon});
    QCoreApplication::processEvents();
    EXPECT_EQ(labels(*view), QStringList({QStringLiteral("LEMON SQUEEZY")}));
    // 990000 cents become $9,900. Only the two figures that were set produce chips.
    EXPECT_EQ(chipTexts(*view), QStringList({QStringLiteral("$9,900 MRR"), QStringLiteral("1,234 paid customers")}));
}

// An entry with a provider and a name but no figures still counts as content, so the caption stays
// although there is nothing to put under it.
TEST_F(RevenueViews, EmptyChipListLeavesTheLabelOverAnEmptyGrid)
{
    RevenueStats bare;
    bare.provider = QStringLiteral("dodo");
    bare.providerName = QStringLiteral("Dodo Payments");
    bare.updated = kFetchedAt;
    state.setRevenueStats({bare});
    const auto view = create(WidgetKind::dodo);
    EXPECT_EQ(labels(*view), QStringList({QStringLiteral("DODO PAYMENTS")}));
    EXPECT_TRUE(chipTexts(*view).isEmpty());
}

TEST_F(RevenueViews, TrustMRRAndAIViewsShowWhatAppears)
{
    // Both views exist before any data does, so this test goes through the live update and not the
    // first read.
    const auto trust = create(WidgetKind::trustmrr);
    const auto ai = create(WidgetKind::openai);
    SimpleIntegrationStats listing;
    listing.provider = QStringLiteral("trustmrr");
    listing.headline = QStringLiteral("Acme");
    // The pair is a symbol name and a text; chipTexts() returns only the text.
    listing.chips = {{QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("$12K MRR")}};
    listing.updated = kFetchedAt;
    AIUsageStats spend;
    spend.provider = QStringLiteral("openai");
    spend.providerName = QStringLiteral("OpenAI");
    spend.monthCostUSD = 3.5;
    // A cost of zero gives no chip, so only the month's 3.5, written as $3.50, is left.
    spend.todayCostUSD = 0;
    spend.updated = kFetchedAt;
    state.setSimpleStats({listing});
    state.setAiUsage({spend});
    QCoreApplication::processEvents();
    EXPECT_EQ(labels(*trust), QStringList({QString::fromUtf8("TRUSTMRR · ACME")}));
    EXPECT_EQ(chipTexts(*trust), QStringList({QStringLiteral("$12K MRR")}));
    EXPECT_EQ(labels(*ai), QStringList({QStringLiteral("OPENAI SPEND")}));
    EXPECT_EQ(chipTexts(*ai), QStringList({QStringLiteral("$3.50 this month")}));
}

TEST_F(RevenueViews, GitHubCountsSkipAccountsThatDoNotAskForThem)
{
    // The two accounts are opposites: this one has a graph but opts out of the counts, the other
    // has counts but no graph. Each view must therefore show exactly one of them.
    GitHubStats quiet = account(QStringLiteral("quiet"));
    quiet.showStats = false;
    quiet.contributions = ContributionGraph {{{QUuid::createUuid(), QString(), weeksOf(5), 70}}, 70};
    GitHubStats open = account(QString());
    open.totalStars = 5;
    state.setGithubStats({quiet, open});
    const auto counts = create(WidgetKind::github);
    const auto graph = create(WidgetKind::githubGraph);
    EXPECT_EQ(labels(*counts), QStringList({QStringLiteral("GITHUB")}));
    EXPECT_EQ(chipTexts(*counts).first(), QStringLiteral("5 stars"));
    EXPECT_EQ(labels(*graph), QStringList({QString::fromUtf8("QUIET · CONTRIBUTIONS")}));
}

TEST_F(RevenueViews, GraphRowsLineUpWithTheLongestRow)
{
    GitHubStats stats = account(QStringLiteral("me"));
    // The two-year layout also changes the caption, which otherwise reads "in the last year".
    stats.contributionLayout = ContributionLayout::y2;
    stats.contributions = ContributionGraph {{{QUuid::createUuid(), QStringLiteral("2026"), weeksOf(27), 100},
                                                 {QUuid::createUuid(), QString(), weeksOf(53), 400}},
        500};
    state.setGithubStats({stats});
    const auto view = create(WidgetKind::githubGraph);
    layOut(*view);
    const QList<ContributionHeatmap*> maps = view->findChildren<ContributionHeatmap*>();
    ASSERT_EQ(maps.size(), 2);
    // The 27-week row is given 53 columns as well, the length of the longest row, so that the
    // weeks of both rows stand under each other.
    EXPECT_EQ(maps[0]->columns(), 53);
    EXPECT_EQ(maps[1]->columns(), 53);
    // 53 cells of 9 points and 52 gaps of 3 make 477 + 156 = 633 across. Seven days make 7 × 9 + 6
    // × 3 = 81 down.
    EXPECT_EQ(maps[0]->size(), QSize(53 * 9 + 52 * 3, 81));

    // The labelled row: its label right-aligned in a 30-point column, then
    // the map 8 points on; the row without a label starts at the edge.
    const QList<IntegrationTextLine*> lines = view->findChildren<IntegrationTextLine*>();
    // One line is the label of the first row and the other the caption below; a row without a
    // label adds no line.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->text(), QStringLiteral("2026"));
    EXPECT_EQ(lines[0]->width(), 30);
    EXPECT_EQ(maps[0]->x(), 30 + 8);
    EXPECT_EQ(maps[1]->x(), 0);
    // Each map sits in a row widget of its own, so the distance is taken between the parents: 6
    // points from the bottom of one row to the top of the next.
    EXPECT_EQ(maps[1]->parentWidget()->y(), maps[0]->parentWidget()->y() + maps[0]->parentWidget()->height() + 6);
    EXPECT_EQ(lines[1]->text(), QStringLiteral("500 contributions over the last 2 years"));
}

TEST_F(RevenueViews, GraphWithoutRowsStillShowsLabelAndCaption)
{
    GitHubStats stats = account(QString());
    // An empty graph is still a fetched one, so the block is drawn with a count of 0. An account
    // that was never given a graph gets no block in this view.
    stats.contributions = ContributionGraph {};
    state.setGithubStats({stats});
    const auto view = create(WidgetKind::githubGraph);
    EXPECT_EQ(labels(*view), QStringList({QString::fromUtf8("GITHUB · CONTRIBUTIONS")}));
    EXPECT_TRUE(view->findChildren<ContributionHeatmap*>().isEmpty());
    const QList<IntegrationTextLine*> lines = view->findChildren<IntegrationTextLine*>();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]->text(), QStringLiteral("0 contributions in the last year"));
}

TEST_F(RevenueViews, GraphOfAFailedFetchIsMarkedNotCurrent)
{
    GitHubStats stats = account(QStringLiteral("me"));
    stats.contributions = ContributionGraph {{{QUuid::createUuid(), QString(), weeksOf(2), 28}}, 28};
    const auto view = create(WidgetKind::githubGraph);
    auto* graph = static_cast<GitHubGraphWidget*>(view.get());
    ChangeCounter spy(graph);
    state.setGithubStats({stats});
    QCoreApplication::processEvents();
    EXPECT_EQ(view->findChildren<IntegrationTextLine*>().size(), 1);

    // Only the error changes and the old graph stays. Unlike a failed Stripe account, which
    // disappears, the graph keeps its map and gains a line saying it is not current.
    stats.error = QStringLiteral("HTTP 502");
    state.setGithubStats({stats});
    QCoreApplication::processEvents();
    const QList<IntegrationTextLine*> lines = view->findChildren<IntegrationTextLine*>();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1]->text(), QString::fromUtf8("Not updated · HTTP 502"));
    // Still one map: anything left in the widget tree from before the re-read would be counted
    // here too.
    EXPECT_EQ(view->findChildren<ContributionHeatmap*>().size(), 1);

    state.setGithubStats({stats});
    QCoreApplication::processEvents();
    // One announcement for the first figures and one for the error; setting the same failed
    // figures again adds none.
    EXPECT_EQ(spy.count, 2);
}

} // namespace
