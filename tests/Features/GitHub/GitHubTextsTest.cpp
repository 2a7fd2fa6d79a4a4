/*
 * Checks how account figures and contribution graphs turn into the labels, captions, chips and
 * blocks of the GitHub widget. The accounts are made in memory, and each test changes only the
 * fields it is about. The two block lists choose accounts by different rules: counts need a
 * successful fetch and the account's consent, while graphs need only a graph to be present. Both
 * keep the order of the accounts given.
 */
#include "Features/GitHub/GitHubWidgetTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace GitHubWidgetTexts;

// A fixed time. The tests care only whether an account has one, since no time means it was never
// fetched.
const QDateTime kFetched(QDate(2026, 3, 4), QTime(10, 0));

// Gives full weeks of seven level 1 days, so three weeks hold 21 days.
QList<QList<ContributionDay>> weeksOf(int count)
{
    return QList<QList<ContributionDay>>(count, QList<ContributionDay>(7, ContributionDay {1, 1}));
}

// Stands for an account fetched without an error. Each call makes a new random id, so a test that
// compares blocks has to reuse the same object.
GitHubStats account(const QString& label)
{
    GitHubStats stats;
    stats.connectionId = QUuid::createUuid();
    stats.label = label;
    stats.updated = kFetched;
    return stats;
}

struct CaptionCase {
    qint64 total;
    ContributionLayout layout;
    // The expected caption, which also names the case in the test output.
    const char* text;
};

void PrintTo(const CaptionCase& value, std::ostream* out)
{
    *out << value.text;
}

class Caption : public testing::TestWithParam<CaptionCase>
{
};

TEST_P(Caption, CountThenSpanPhrase)
{
    EXPECT_EQ(contributionCaption(GetParam().total, GetParam().layout, FramingSettings {}),
        QString::fromUtf8(GetParam().text));
}

// Counts are written out with separators at 99,999 and shortened at 123,456, to 123K. Spans up to
// one year read "in the last", longer ones "over the last", and a count of 1 takes the singular.
INSTANTIATE_TEST_SUITE_P(Table, Caption,
    testing::Values(CaptionCase {0, ContributionLayout::y1, "0 contributions in the last year"},
        CaptionCase {1, ContributionLayout::m3, "1 contribution in the last 3 months"},
        CaptionCase {1234, ContributionLayout::m6, "1,234 contributions in the last 6 months"},
        CaptionCase {99999, ContributionLayout::y2, "99,999 contributions over the last 2 years"},
        CaptionCase {123456, ContributionLayout::y3, "123K contributions over the last 3 years"},
        CaptionCase {2500000, ContributionLayout::y4, "2.5M contributions over the last 4 years"}));

TEST(GitHubLabels, EmptyNameReadsGitHub)
{
    EXPECT_EQ(accountLabel(QString()), QStringLiteral("GitHub"));
    EXPECT_EQ(accountLabel(QStringLiteral("work")), QStringLiteral("work"));
    // An empty name goes through the same fallback here as in accountLabel, before the suffix is
    // added.
    EXPECT_EQ(graphLabel(QString()), QStringLiteral("GitHub \u00B7 contributions"));
    EXPECT_EQ(graphLabel(QStringLiteral("work")), QStringLiteral("work \u00B7 contributions"));
}

TEST(GitHubCounts, FourChipsThroughTheCountFormat)
{
    GitHubStats stats = account(QStringLiteral("me"));
    stats.totalStars = 123456;
    stats.followers = 1234;
    stats.openPRs = 0;
    stats.publicRepos = 42;
    const QList<StatBlock::Chip> chips = countChips(stats, FramingSettings {});
    // Order and symbols are part of the result, since whole chips are compared. Zero takes the
    // plural, as in "0 open PRs".
    const QList<StatBlock::Chip> expected {{QStringLiteral("star"), QStringLiteral("123K stars")},
        {QStringLiteral("person.2"), QStringLiteral("1,234 followers")},
        {QStringLiteral("arrow.triangle.pull"), QStringLiteral("0 open PRs")},
        {QStringLiteral("shippingbox"), QStringLiteral("42 repos")}};
    EXPECT_EQ(chips, expected);
}

TEST(GitHubCounts, ExactlyOneTakesTheSingular)
{
    GitHubStats stats = account(QStringLiteral("me"));
    stats.totalStars = 1;
    stats.followers = 1;
    stats.openPRs = 1;
    stats.publicRepos = 1;
    const QList<StatBlock::Chip> chips = countChips(stats, FramingSettings {});
    const QList<StatBlock::Chip> expected {{QStringLiteral("star"), QStringLiteral("1 star")},
        {QStringLiteral("person.2"), QStringLiteral("1 follower")},
        {QStringLiteral("arrow.triangle.pull"), QStringLiteral("1 open PR")},
        {QStringLiteral("shippingbox"), QStringLiteral("1 repo")}};
    EXPECT_EQ(chips, expected);
}

TEST(GitHubCounts, OnlySuccessfulAccountsThatAskForCounts)
{
    GitHubStats shown = account(QString());
    GitHubStats hidden = account(QStringLiteral("hidden"));
    hidden.showStats = false;
    GitHubStats failed = account(QStringLiteral("failed"));
    // The account still has its fetch time, so the error alone is what keeps it out.
    failed.error = QStringLiteral("rate limited");
    GitHubStats never = account(QStringLiteral("never"));
    // No error this time, only the missing time, so the two conditions are checked apart.
    never.updated.reset();
    GitHubStats second = account(QStringLiteral("second"));
    const QList<StatBlock> blocks = countBlocks({shown, hidden, failed, never, second}, FramingSettings {});
    // Stops before the indexing below if the count is wrong, as reading past the end of the list
    // is not allowed.
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].label, QStringLiteral("GitHub"));
    // The block's id is the connection's id without braces, which tells accounts apart even when
    // their labels match.
    EXPECT_EQ(blocks[0].id, shown.connectionId.toString(QUuid::WithoutBraces));
    EXPECT_EQ(blocks[1].label, QStringLiteral("second"));
}

TEST(GitHubGraph, ColumnsAreTheLongestRow)
{
    ContributionGraph graph;
    EXPECT_EQ(graphColumns(graph), 0);
    // The longer row comes second, so taking the width of the first row would give 27 and fail.
    graph.rows = {{QUuid::createUuid(), QStringLiteral("2025"), weeksOf(27), 0},
        {QUuid::createUuid(), QStringLiteral("2024"), weeksOf(53), 0}};
    EXPECT_EQ(graphColumns(graph), 53);
}

TEST(GitHubGraph, EveryAccountWithAGraphWhateverItsFetchOrCountsChoice)
{
    // Its graph was never set, and that is the one reason an account is left out here.
    GitHubStats noGraph = account(QStringLiteral("none"));
    GitHubStats quiet = account(QStringLiteral("quiet"));
    quiet.showStats = false;
    // Hidden counts and a missing fetch time would both bar this account from the count blocks,
    // yet its graph is shown.
    quiet.updated.reset();
    quiet.contributions = ContributionGraph {{{QUuid::createUuid(), QString(), weeksOf(53), 900}}, 900};
    quiet.contributionLayout = ContributionLayout::m6;
    GitHubStats failed = account(QString());
    failed.error = QStringLiteral("HTTP 502");
    // A graph without rows is still a graph: it yields a block with 0 columns and a caption that
    // counts 0.
    failed.contributions = ContributionGraph {};

    const QList<GitHubGraphBlock> blocks = graphBlocks({noGraph, quiet, failed}, FramingSettings {});
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].label, QStringLiteral("quiet \u00B7 contributions"));
    EXPECT_EQ(blocks[0].columns, 53);
    EXPECT_EQ(blocks[0].caption, QStringLiteral("900 contributions in the last 6 months"));
    EXPECT_FALSE(blocks[0].error.has_value());
    // A failed fetch keeps its graph but says it is not current.
    EXPECT_EQ(blocks[1].label, QStringLiteral("GitHub \u00B7 contributions"));
    EXPECT_EQ(blocks[1].columns, 0);
    // The layout was left untouched, so this also shows that one year is the default span.
    EXPECT_EQ(blocks[1].caption, QStringLiteral("0 contributions in the last year"));
    EXPECT_EQ(blocks[1].error, std::optional<QString>(QStringLiteral("HTTP 502")));
    EXPECT_EQ(staleGraphNote(QStringLiteral("HTTP 502")), QStringLiteral("Not updated \u00B7 HTTP 502"));
}

TEST(GitHubGraph, BlocksDifferWhenADayChanges)
{
    GitHubStats stats = account(QString());
    stats.contributions = ContributionGraph {{{QUuid::createUuid(), QString(), weeksOf(3), 21}}, 21};
    const QList<GitHubGraphBlock> before = graphBlocks({stats}, FramingSettings {});
    // Building twice from the same input gives equal blocks, so the difference below can only come
    // from the edit.
    EXPECT_EQ(before, graphBlocks({stats}, FramingSettings {}));
    // Changes the last day of the last week and leaves the totals at 21. Label, caption and column
    // count stay the same, so the comparison has to reach down to the single days.
    stats.contributions->rows[0].weeks[2][6].level = 4;
    EXPECT_NE(before, graphBlocks({stats}, FramingSettings {}));
}

} // namespace
