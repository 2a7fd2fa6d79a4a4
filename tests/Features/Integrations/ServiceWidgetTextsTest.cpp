/*
 * Pins the exact wording the service widgets show, and how WrappedText breaks and cuts lines. The
 * text helpers are called directly with hand-built records under fixed US English settings, and
 * parameter tables cover the texts where several optional inputs decide the form. WrappedText
 * depends on measured glyphs, so its tests check line counts, bounds and ratios instead of exact
 * sizes.
 */
#include "Features/Integrations/ServiceWidgetTexts.h"
#include "Ui/WrappedText.h"

#include "Render/Fonts.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using TextChip = ServiceWidgetTexts::Chip;

// The locale is spelled out so that 1234 reads "1,234" whatever the machine is set to.
FramingSettings metric()
{
    return FramingSettings {UnitSystem::metric, false, QLocale(QLocale::English, QLocale::UnitedStates)};
}

FramingSettings imperial()
{
    return FramingSettings {UnitSystem::imperial, false, QLocale(QLocale::English, QLocale::UnitedStates)};
}

// The result carries an update time and no error, so it counts as freshly fetched until a test
// changes one of the two.
AnalyticsStats site(const QString& label, const QString& domain, std::optional<qint64> visitors = std::nullopt,
    std::optional<qint64> pageviews = std::nullopt)
{
    AnalyticsStats stats;
    stats.id = QUuid::createUuid();
    stats.label = label;
    stats.site = domain;
    stats.visitorsToday = visitors;
    stats.pageviewsToday = pageviews;
    stats.updated = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
    return stats;
}

struct TitleCase {
    const char* label;
    const char* site;
    const char* title;
};

class AnalyticsTitle : public testing::TestWithParam<TitleCase>
{
};

TEST_P(AnalyticsTitle, NameThenSiteThenCaption)
{
    const TitleCase c = GetParam();
    EXPECT_EQ(ServiceWidgetTexts::analyticsTitle(site(QString::fromUtf8(c.label), QString::fromUtf8(c.site))),
        QString::fromUtf8(c.title));
}

// The label wins over the site, and the fixed caption appears only when both are empty.
INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsTitle,
    testing::Values(TitleCase {"Blog", "example.com", "Blog"}, TitleCase {"", "example.com", "example.com"},
        TitleCase {"", "", "Site analytics"}, TitleCase {"Shop", "", "Shop"}));

struct CountCase {
    std::optional<qint64> visitors;
    std::optional<qint64> pageviews;
    const char* visitorsText;
    const char* pageviewsText;
};

class AnalyticsChips : public testing::TestWithParam<CountCase>
{
};

TEST_P(AnalyticsChips, CountsInTheCompactOrGroupedForm)
{
    const CountCase c = GetParam();
    const QList<TextChip> chips = ServiceWidgetTexts::analyticsChips(site("", "", c.visitors, c.pageviews), metric());
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0], (TextChip {QStringLiteral("person.2"), QString::fromUtf8(c.visitorsText)}));
    EXPECT_EQ(chips[1], (TextChip {QStringLiteral("eye"), QString::fromUtf8(c.pageviewsText)}));
}

// A missing count reads as 0. Up to 99,999 the number is grouped, and from 100,000 it is shortened
// with at most one decimal: 1260000 becomes "1.3M" and 250000 becomes "250K".
INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsChips,
    testing::Values(CountCase {std::nullopt, 250000, "0 visitors today", "250K pageviews today"},
        CountCase {1234, 99999, "1,234 visitors today", "99,999 pageviews today"},
        CountCase {100000, 1260000, "100K visitors today", "1.3M pageviews today"},
        CountCase {0, std::nullopt, "0 visitors today", "0 pageviews today"}));

TEST(AnalyticsResults, OnlyFetchedResultsWithoutErrorAreKept)
{
    AnalyticsStats fresh = site("A", "");
    // Still has its update time, so the error alone must drop it; the third result has no error
    // and is dropped for the missing time alone.
    AnalyticsStats failed = site("B", "");
    failed.error = QStringLiteral("401");
    AnalyticsStats neverFetched = site("C", "");
    neverFetched.updated.reset();
    const QList<AnalyticsStats> kept = ServiceWidgetTexts::freshResults(QList {failed, fresh, neverFetched});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].label, QStringLiteral("A"));
}

CustomAPIResult endpoint(const QList<std::pair<const char*, const char*>>& values, bool failed = false)
{
    CustomAPIResult result;
    result.id = QUuid::createUuid();
    // Filled in so that the name would show up in the compared texts if a chip ever used it.
    result.name = QStringLiteral("never shown");
    for (const auto& [label, value] : values)
        result.values.append({QUuid::createUuid(), QString::fromUtf8(label), QString::fromUtf8(value)});
    if (failed)
        result.error = QStringLiteral("path not found");
    return result;
}

TEST(CustomChips, ValuesOfEveryEndpointThatDidNotFailInOrder)
{
    // The failed endpoint sits in the middle, so the test shows that it is skipped without
    // disturbing the order around it. An empty label or value still makes a chip, with the colon
    // kept.
    const QList<TextChip> chips = ServiceWidgetTexts::customChips({endpoint({{"Price", "42"}, {"Stock", "7"}}),
        endpoint({{"Users", "1"}}, true), endpoint({{"A", "1"}, {"B", ""}, {"", "x"}})});
    const QStringList texts = [&] {
        QStringList list;
        for (const TextChip& chip : chips) {
            EXPECT_EQ(chip.icon, QStringLiteral("puzzlepiece.extension"));
            list.append(chip.text);
        }
        return list;
    }();
    EXPECT_EQ(texts, (QStringList {"Price: 42", "Stock: 7", "A: 1", "B: ", ": x"}));
}

TEST(CustomChips, NothingWithoutValuesOrWhenAllFailed)
{
    EXPECT_TRUE(ServiceWidgetTexts::customChips({}).isEmpty());
    EXPECT_TRUE(ServiceWidgetTexts::customChips({endpoint({}), endpoint({{"A", "1"}}, true)}).isEmpty());
}

TEST(QuoteTexts, CurlyMarksAndHyphenBeforeTheAuthor)
{
    EXPECT_EQ(ServiceWidgetTexts::quoteText({QStringLiteral("Be brief."), QStringLiteral("Anon")}),
        QStringLiteral("\u201CBe brief.\u201D"));
    EXPECT_EQ(ServiceWidgetTexts::quoteAuthor({QStringLiteral("x"), QStringLiteral("Ada Lovelace")}),
        QStringLiteral("- Ada Lovelace"));
    // The hyphen and its blank stay even when the author is empty.
    EXPECT_EQ(ServiceWidgetTexts::quoteAuthor({QStringLiteral("x"), QString()}), QStringLiteral("- "));
}

TEST(FeedTitle, FeedWhenTheHeadlineIsEmpty)
{
    SimpleIntegrationStats feed;
    EXPECT_EQ(ServiceWidgetTexts::feedTitle(feed), QStringLiteral("Feed"));
    feed.headline = QStringLiteral("Planet Qt");
    EXPECT_EQ(ServiceWidgetTexts::feedTitle(feed), QStringLiteral("Planet Qt"));
}

TEST(OnThisDay, YearThenEvent)
{
    EXPECT_EQ(ServiceWidgetTexts::onThisDayText({QStringLiteral("1969"), QStringLiteral("Apollo 11 lands.")}),
        QStringLiteral("1969 \u00B7 Apollo 11 lands."));
}

struct IssCase {
    // Optional: without a place the text starts with "ISS in orbit".
    std::optional<QString> place;
    // In kilometres, also when the text is shown in miles. Without it the altitude is shown
    // instead.
    std::optional<double> distance;
    double altitude;
    bool imperialUnits;
    const char* text;
};

class IssText : public testing::TestWithParam<IssCase>
{
};

TEST_P(IssText, StartThenDistanceOrAltitude)
{
    const IssCase c = GetParam();
    const ISSInfo iss {c.place, c.distance, c.altitude};
    EXPECT_EQ(ServiceWidgetTexts::issText(iss, c.imperialUnits ? imperial() : metric()), QString::fromUtf8(c.text));
}

// Used by the ISS cases and again by the width test for WrappedText further down.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A known distance goes before the altitude. Below 1200 km the text says "passing near you now",
// so 1199.9 does and 1200 shows the number; a negative distance counts as near too. Miles are
// converted before rounding: 418.6 km is 260.1, shown as 260, and 9876.5 km is 6136.97, shown as
// 6,137. A distance too large for a 64-bit integer is held at the largest one.
INSTANTIATE_TEST_SUITE_P(Cases, IssText,
    testing::Values(IssCase {QStringLiteral("Lisbon"), 850, 420, false, "ISS over Lisbon · passing near you now"},
        IssCase {std::nullopt, 1200, 420, false, "ISS in orbit · 1,200 km from you"},
        IssCase {std::nullopt, 1199.9, 420, false, "ISS in orbit · passing near you now"},
        IssCase {std::nullopt, std::nullopt, 418.6, false, "ISS in orbit · 419 km up"},
        IssCase {std::nullopt, std::nullopt, 418.6, true, "ISS in orbit · 260 mi up"},
        IssCase {
            QStringLiteral("the Pacific Ocean"), 9876.5, 420, true, "ISS over the Pacific Ocean · 6,137 mi from you"},
        IssCase {std::nullopt, 12345.4, 420, false, "ISS in orbit · 12,345 km from you"},
        IssCase {std::nullopt, -5, 420, false, "ISS in orbit · passing near you now"},
        // A distance that is no number is no known distance.
        IssCase {std::nullopt, kNaN, 418.6, false, "ISS in orbit · 419 km up"},
        IssCase {std::nullopt, kInf, 418.6, false, "ISS in orbit · 419 km up"},
        // An altitude that is no number is left out rather than read as 0.
        IssCase {QStringLiteral("Chad"), std::nullopt, kNaN, false, "ISS over Chad"},
        IssCase {std::nullopt, 1e300, 420, false, "ISS in orbit · 9,223,372,036,854,775,807 km from you"}));

TEST(SingleLine, BreaksBecomeSpaces)
{
    // Each break or tab becomes a blank of its own and runs are not merged, so "\r\t" leaves two.
    EXPECT_EQ(ServiceWidgetTexts::singleLine(QStringLiteral("a\nb\r\tc")), QStringLiteral("a b  c"));
}

QFont bodyFont()
{
    return Fonts::font(13, QFont::Normal, Fonts::Design::rounded);
}

TEST(WrappedText, ShortTextIsOneLine)
{
    const WrappedText text(QStringLiteral("Hello"), bodyFont(), 300, 2);
    EXPECT_EQ(text.lines(), QStringList {QStringLiteral("Hello")});
    EXPECT_FALSE(text.isTruncated());
    EXPECT_GT(text.height(), 0);
    EXPECT_LE(text.width(), 300);
}

TEST(WrappedText, LongTextIsCutAfterTheLastAllowedLineWithAnEllipsis)
{
    // Eighty words are far too many for two lines of 200, so the cut is certain whichever font is
    // found.
    const QString words = QStringLiteral("word ").repeated(80).trimmed();
    const WrappedText two(words, bodyFont(), 200, 2);
    ASSERT_EQ(two.lines().size(), 2);
    EXPECT_TRUE(two.isTruncated());
    EXPECT_TRUE(two.lines().last().endsWith(QChar(0x2026)));
    EXPECT_LE(two.width(), 200);

    const WrappedText unlimited(words, bodyFont(), 200);
    EXPECT_GT(unlimited.lines().size(), 2);
    EXPECT_FALSE(unlimited.isTruncated());
    // Height is the number of lines times one line height, which half the height of the two-line
    // text supplies. This needs both texts to use the same font.
    EXPECT_EQ(unlimited.height(), int(unlimited.lines().size()) * (two.height() / 2));
}

TEST(WrappedText, LineBreaksInTheTextStartNewLines)
{
    const WrappedText text(QStringLiteral("one\ntwo\nthree"), bodyFont(), 300, 2);
    ASSERT_EQ(text.lines().size(), 2);
    EXPECT_EQ(text.lines().first(), QStringLiteral("one"));
    // Only the start is compared, because the cut for the missing third line may add an ellipsis
    // here.
    EXPECT_TRUE(text.lines().last().startsWith(QStringLiteral("two")));
    EXPECT_TRUE(text.isTruncated());
}

TEST(WrappedText, WidthsThatAreNoUsableNumberStayFinite)
{
    // Zero, negative, not a number, infinite and huge: each must still give a width between 0 and
    // 100000 and keep to the line limit.
    for (const double width : {0.0, -40.0, kNaN, kInf, 1e308}) {
        const WrappedText text(QStringLiteral("abc def"), bodyFont(), width, 3);
        EXPECT_LE(text.lines().size(), 3);
        EXPECT_GE(text.width(), 0);
        EXPECT_LE(text.width(), 100000);
    }
    // Empty text has no lines at all, not one blank line, so it takes up no height.
    EXPECT_TRUE(WrappedText(QString(), bodyFont(), 100).isEmpty());
    EXPECT_EQ(WrappedText(QString(), bodyFont(), 100).height(), 0);
}

} // namespace
