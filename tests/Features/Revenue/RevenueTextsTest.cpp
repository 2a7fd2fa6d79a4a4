/*
 * Checks how fetched revenue and AI cost figures become the labels, headlines and chips of stat
 * blocks. Small builders make a successful result with no figures filled in, each test sets the
 * ones it needs, and texts() flattens the chips so that icon, wording and order are compared
 * together. Revenue amounts go in as cents, AI costs as dollars. The block lists also have to
 * leave out failed results and those of other providers while keeping the input order.
 */
#include "Features/Revenue/RevenueWidgetTexts.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace RevenueWidgetTexts;

// A result counts as fetched when it has this date and no error, so the builders set it and a test
// resets it to get a result that never arrived.
const QDateTime kFetched(QDate(2026, 3, 4), QTime(10, 0));

FramingSettings usSettings()
{
    return FramingSettings {}; // en_US numbers
}

StripeStats stripe(const QString& label)
{
    StripeStats stats;
    stats.connectionId = QUuid::createUuid();
    stats.label = label;
    // The currency code is lower case here and upper case in saas(); both have to give a dollar
    // sign.
    stats.currency = QStringLiteral("usd");
    stats.updated = kFetched;
    return stats;
}

// The label may stay empty, in which case the block is expected to show providerName.
RevenueStats saas(const QString& provider, const QString& label = {})
{
    RevenueStats stats;
    stats.id = QUuid::createUuid();
    stats.provider = provider;
    stats.label = label;
    stats.providerName = QStringLiteral("ChartMogul");
    stats.currency = QStringLiteral("USD");
    stats.updated = kFetched;
    return stats;
}

QStringList texts(const QList<StatBlock::Chip>& chips)
{
    QStringList list;
    // Icon and text are joined as "repeat|$5,000 MRR", so one list comparison covers both along
    // with the order.
    for (const StatBlock::Chip& chip : chips)
        list.append(chip.icon + QLatin1Char('|') + chip.text);
    return list;
}

TEST(StripeBlock, HeadlineAndAllFiveChipsInOrder)
{
    StripeStats stats = stripe(QStringLiteral("Shop"));
    stats.todayRevenueCents = 123456;
    stats.todayPayments = 1234;
    stats.newCustomersToday = 7;
    stats.mrrCents = 500000;
    stats.activeSubscriptions = 25000;
    // A balance of zero is still a figure and keeps its chip.
    stats.availableCents = 0;
    const StatBlock block = stripeBlock(stats, usSettings());
    EXPECT_EQ(block.label, QStringLiteral("Shop"));
    EXPECT_EQ(block.id, stats.connectionId.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(block.headline.has_value());
    EXPECT_EQ(*block.headline, QStringLiteral("$1,234.56 earned today"));
    // Counts stay plain digits: no grouping, no compact form.
    EXPECT_EQ(texts(block.chips),
        QStringList({QStringLiteral("creditcard|1234 payments today"), QStringLiteral("person.badge.plus|7 new today"),
            QStringLiteral("repeat|$5,000 MRR"), QStringLiteral("person.2|25000 active subs"),
            QStringLiteral("banknote|$0 available")}));
}

struct NounCase {
    // The value goes into both counts; the text holds the two expected phrases, payments before
    // subscriptions, parted by a bar.
    qint64 value;
    const char* text;
};

// GoogleTest finds this overload through the argument's namespace and names a failing case by its
// value instead of dumping its bytes.
void PrintTo(const NounCase& value, std::ostream* out)
{
    *out << value.value;
}

class StripeCounts : public testing::TestWithParam<NounCase>
{
};

// Exactly one takes the singular; every other figure, zero and negatives
// included, the plural.
TEST_P(StripeCounts, PaymentsAndSubscriptions)
{
    StripeStats stats = stripe(QStringLiteral("Shop"));
    stats.todayPayments = GetParam().value;
    stats.activeSubscriptions = GetParam().value;
    const StatBlock block = stripeBlock(stats, usSettings());
    const QStringList words = QString::fromUtf8(GetParam().text).split(QLatin1Char('|'));
    EXPECT_EQ(block.chips[0].text, words[0]);
    // Subscriptions are the fourth chip. The new customers and MRR chips before it have to be
    // there although this test sets neither figure, or the index would be off.
    EXPECT_EQ(block.chips[3].text, words[1]);
}

INSTANTIATE_TEST_SUITE_P(Table, StripeCounts,
    testing::Values(NounCase {0, "0 payments today|0 active subs"}, NounCase {1, "1 payment today|1 active sub"},
        NounCase {2, "2 payments today|2 active subs"}, NounCase {-1, "-1 payments today|-1 active subs"},
        NounCase {1000000, "1000000 payments today|1000000 active subs"}));

TEST(StripeBlock, EmptyLabelReadsRevenue)
{
    EXPECT_EQ(stripeBlock(stripe(QString()), usSettings()).label, QStringLiteral("Revenue"));
}

TEST(StripeBlock, MoneyUsesTheResultsCurrency)
{
    StripeStats stats = stripe(QStringLiteral("EU"));
    stats.currency = QStringLiteral("EUR");
    // 1050 cents are 10.50, and the closing zero is dropped: "€10.5".
    stats.todayRevenueCents = 1050;
    EXPECT_EQ(*stripeBlock(stats, usSettings()).headline, QStringLiteral("€10.5 earned today"));
}

TEST(StripeBlocks, OnlySuccessfulFetchesInStoredOrder)
{
    StripeStats first = stripe(QStringLiteral("A"));
    StripeStats failed = stripe(QStringLiteral("B"));
    // The date stays set here, so the error alone has to keep this result out. The next one has no
    // error and is left out for its missing date.
    failed.error = QStringLiteral("401");
    StripeStats never = stripe(QStringLiteral("C"));
    never.updated.reset();
    StripeStats last = stripe(QStringLiteral("D"));
    const QList<StatBlock> blocks = stripeBlocks({first, failed, never, last}, usSettings());
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].label, QStringLiteral("A"));
    EXPECT_EQ(blocks[1].label, QStringLiteral("D"));
    EXPECT_TRUE(stripeBlocks({failed, never}, usSettings()).isEmpty());
}

TEST(SaasChips, PresentFiguresInOrderAbsentOnesSkipped)
{
    RevenueStats full = saas(QStringLiteral("chartmogul"));
    full.mrrCents = 1234500;
    // 14814000 cents are $148,140, shown in the compact form as $148K, while the $12,345 of MRR is
    // still written out. The counts do the same: 1,234 in full, but 250K.
    full.arrCents = 14814000;
    full.paidCustomers = 1234;
    full.trialUsers = 250000;
    // Zero is a present figure and gets a chip; a figure left unset, as in the next case, gets
    // none.
    full.totalRevenueCents = 0;
    EXPECT_EQ(texts(saasChips(full, usSettings())),
        QStringList({QStringLiteral("repeat|$12,345 MRR"), QStringLiteral("calendar|$148K ARR"),
            QStringLiteral("person.2|1,234 paid customers"), QStringLiteral("hourglass|250K on trial"),
            QStringLiteral("banknote|$0 all-time")}));

    RevenueStats two = saas(QStringLiteral("lemonsqueezy"));
    two.mrrCents = 100;
    two.paidCustomers = 3;
    EXPECT_EQ(texts(saasChips(two, usSettings())),
        QStringList({QStringLiteral("repeat|$1 MRR"), QStringLiteral("person.2|3 paid customers")}));

    EXPECT_TRUE(saasChips(saas(QStringLiteral("dodo")), usSettings()).isEmpty());

    RevenueStats one = saas(QStringLiteral("dodo"));
    one.paidCustomers = 1;
    // "on trial" reads the same for one and for many, so just the customers chip changes its noun.
    one.trialUsers = 1;
    EXPECT_EQ(texts(saasChips(one, usSettings())),
        QStringList({QStringLiteral("person.2|1 paid customer"), QStringLiteral("hourglass|1 on trial")}));
}

TEST(SaasChips, CountsFollowTheChosenNumberFormat)
{
    RevenueStats stats = saas(QStringLiteral("chartmogul"));
    stats.paidCustomers = 1234;
    FramingSettings german;
    // With this flag the number follows systemLocale, which groups with a dot in German; the words
    // stay English. The Stripe counts above, by contrast, are not grouped at all.
    german.useSystemNumberFormat = true;
    german.systemLocale = QLocale(QLocale::German, QLocale::Germany);
    EXPECT_EQ(saasChips(stats, german).at(0).text, QStringLiteral("1.234 paid customers"));
}

TEST(RevenueProviderBlocks, ExactProviderOnlyAndLabelFallsBackToServiceName)
{
    RevenueStats mogul = saas(QStringLiteral("chartmogul"));
    RevenueStats named = saas(QStringLiteral("chartmogul"), QStringLiteral("Main"));
    RevenueStats lemon = saas(QStringLiteral("lemonsqueezy"), QStringLiteral("Lemon"));
    RevenueStats dodo = saas(QStringLiteral("dodo"), QStringLiteral("Dodo"));
    // Provider ids are compared with case, so this one does not match "chartmogul".
    RevenueStats upper = saas(QStringLiteral("ChartMogul"), QStringLiteral("Upper"));
    RevenueStats failed = saas(QStringLiteral("chartmogul"), QStringLiteral("Failed"));
    failed.error = QStringLiteral("timeout");
    // A failed result may still carry a figure, and that must not bring it back into the list.
    failed.mrrCents = 100;

    const QList<StatBlock> blocks
        = revenueProviderBlocks({lemon, mogul, dodo, named, upper, failed}, QStringLiteral("chartmogul"), usSettings());
    // Of the six results, mogul and named are left: lemon and dodo have another provider, upper
    // differs in case and failed has an error.
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].label, QStringLiteral("ChartMogul"));
    EXPECT_EQ(blocks[1].label, QStringLiteral("Main"));
    // Blocks of these providers have chips but no headline, unlike the Stripe ones.
    EXPECT_FALSE(blocks[0].headline.has_value());
    EXPECT_EQ(blocks[0].id, mogul.id.toString(QUuid::WithoutBraces));
}

TEST(TrustMRR, LabelTable)
{
    EXPECT_EQ(trustmrrLabel(QString()), QStringLiteral("TrustMRR"));
    EXPECT_EQ(trustmrrLabel(QStringLiteral("Acme")), QStringLiteral("TrustMRR \u00B7 Acme"));
}

TEST(TrustMRR, BlocksKeepTheProvidersChipsAndSkipOtherProviders)
{
    SimpleIntegrationStats trust;
    trust.id = QUuid::createUuid();
    trust.provider = QStringLiteral("trustmrr");
    trust.headline = QStringLiteral("Acme");
    trust.chips = {
        {QStringLiteral("repeat"), QStringLiteral("$4K MRR")}, {QStringLiteral("repeat"), QStringLiteral("$4K MRR")}};
    trust.updated = kFetched;
    // Copied from trust, so the provider is the one difference that can exclude it; the failed
    // copy likewise differs by its error alone.
    SimpleIntegrationStats other = trust;
    other.provider = QStringLiteral("ahrefs");
    SimpleIntegrationStats failed = trust;
    failed.error = QStringLiteral("gone");

    // No number settings are passed, because these chips arrive with their text already formatted.
    const QList<StatBlock> blocks = trustmrrBlocks({other, trust, failed});
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0].label, QStringLiteral("TrustMRR \u00B7 Acme"));
    // Two equal chips stay two chips.
    EXPECT_EQ(
        texts(blocks[0].chips), QStringList({QStringLiteral("repeat|$4K MRR"), QStringLiteral("repeat|$4K MRR")}));
}

struct CostCase {
    // One cost goes through both the month and the today text; an empty expectation means that no
    // text is produced.
    std::optional<double> cost;
    std::optional<QString> month;
    std::optional<QString> today;
};

void PrintTo(const CostCase& value, std::ostream* out)
{
    if (value.cost)
        *out << "cost " << *value.cost;
    else
        *out << "no cost";
}

class AICost : public testing::TestWithParam<CostCase>
{
};

TEST_P(AICost, FixedDollarFormat)
{
    EXPECT_EQ(aiMonthText(GetParam().cost), GetParam().month);
    EXPECT_EQ(aiTodayText(GetParam().cost), GetParam().today);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The month text appears for any finite cost, the today text just for one above zero. That test
// comes before rounding: 0.004 still reads "$0.00 today", while 0.0 gives nothing. Thousands are
// not grouped, and a minus sign follows the dollar sign.
INSTANTIATE_TEST_SUITE_P(Table, AICost,
    testing::Values(CostCase {3.5, QStringLiteral("$3.50 this month"), QStringLiteral("$3.50 today")},
        CostCase {0.0, QStringLiteral("$0.00 this month"), std::nullopt},
        CostCase {0.004, QStringLiteral("$0.00 this month"), QStringLiteral("$0.00 today")},
        CostCase {1234.567, QStringLiteral("$1234.57 this month"), QStringLiteral("$1234.57 today")},
        CostCase {-2.0, QStringLiteral("$-2.00 this month"), std::nullopt},
        CostCase {std::nullopt, std::nullopt, std::nullopt},
        // Not a number: no figure rather than "$nan".
        CostCase {kNaN, std::nullopt, std::nullopt}, CostCase {kInf, std::nullopt, std::nullopt},
        CostCase {-kInf, std::nullopt, std::nullopt}));

AIUsageStats ai(const QString& provider)
{
    AIUsageStats stats;
    stats.id = QUuid::createUuid();
    stats.provider = provider;
    // The name is the same whatever the provider id, so the filter has to go by the id.
    stats.providerName = QStringLiteral("OpenAI");
    stats.updated = kFetched;
    return stats;
}

TEST(AIProviderBlocks, LabelsChipsAndFilter)
{
    AIUsageStats both = ai(QStringLiteral("openai"));
    both.monthCostUSD = 3.5;
    // Nothing spent today leaves the month chip alone in the block.
    both.todayCostUSD = 0;
    AIUsageStats named = ai(QStringLiteral("openai"));
    named.label = QStringLiteral("Work");
    named.monthCostUSD = 12;
    named.todayCostUSD = 1.25;
    AIUsageStats claude = ai(QStringLiteral("claude"));
    AIUsageStats failed = ai(QStringLiteral("openai"));
    failed.error = QStringLiteral("quota");

    const QList<StatBlock> blocks = aiProviderBlocks({both, claude, named, failed}, QStringLiteral("openai"));
    ASSERT_EQ(blocks.size(), 2);
    // Without a label the block reads the provider's name followed by "spend"; a label of its own,
    // as in the next block, is used as it is.
    EXPECT_EQ(blocks[0].label, QStringLiteral("OpenAI spend"));
    EXPECT_EQ(texts(blocks[0].chips), QStringList({QStringLiteral("brain|$3.50 this month")}));
    EXPECT_EQ(blocks[1].label, QStringLiteral("Work"));
    EXPECT_EQ(texts(blocks[1].chips),
        QStringList({QStringLiteral("brain|$12.00 this month"), QStringLiteral("sun.max|$1.25 today")}));
    EXPECT_TRUE(aiProviderBlocks({}, QStringLiteral("claude")).isEmpty());
}

} // namespace
