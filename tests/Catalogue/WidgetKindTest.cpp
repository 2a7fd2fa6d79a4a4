/*
 * Checks the widget catalogue against fixed expectations: the identity of each kind, its texts,
 * icon, tint and search terms, its place in the settings sections, and the render order. The tests
 * read WidgetKinds through its static functions and share no mutable state, so they can run in any
 * order. Loops over allCases hold the whole catalogue to general rules, while written-out rows and
 * index anchors pin single entries that a general rule could not tell apart. Adding, removing or
 * moving a kind therefore means updating the literal counts and positions here as well.
 */
#include "Catalogue/WidgetKind.h"
#include "Catalogue/WidgetSection.h"
#include "support/AppTestPrinters.h"
#include "support/WidgetKindPrinters.h"

#include <QRegularExpression>
#include <QSet>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// Compared with the size of both allCases and renderOrder before a test reads fixed positions from
// them.
constexpr int kKindCount = 61;

// Copies the titles in section order, so that one matcher can compare the whole list and print it
// on a mismatch.
std::vector<QString> sectionTitles()
{
    std::vector<QString> titles;
    for (const WidgetSection& section : WidgetKinds::settingsSections())
        titles.push_back(section.title);
    return titles;
}

// Linear search by exact title. A miss is recorded as a failure of the running test but does not
// stop it; the caller gets an empty section, so its own comparison still has something to read.
// The reference stays valid after the call, as it points into the list that settingsSections hands
// out or at the static below.
const WidgetSection& sectionTitled(const QString& title)
{
    for (const WidgetSection& section : WidgetKinds::settingsSections()) {
        if (section.title == title)
            return section;
    }
    ADD_FAILURE() << "no section " << title.toStdString();
    // Static because a reference to it is returned; a plain local would be gone before the caller
    // reads it.
    static const WidgetSection none;
    return none;
}

} // namespace

// Walks the catalogue by position and checks three mappings against each other: kind to raw text,
// raw text back to kind, and kind to index.
TEST(WidgetKind, RawValuesAreUniqueAndRoundTripInCatalogueOrder)
{
    const auto& all = WidgetKinds::allCases();
    // Has to stop the test on a wrong size, since the fixed positions read further down, up to 42,
    // have no bounds check of their own.
    ASSERT_EQ(int(all.size()), kKindCount);
    QSet<QString> seen;
    for (int index = 0; index < int(all.size()); ++index) {
        const WidgetKind kind = all[index];
        const QString raw = WidgetKinds::rawValue(kind);
        EXPECT_FALSE(raw.isEmpty()) << index;
        // Two kinds with one raw value would also break the round trip below, as fromRawValue can
        // return just one of them; this check names the clash directly.
        EXPECT_FALSE(seen.contains(raw)) << "duplicate raw value " << raw.toStdString();
        seen.insert(raw);
        EXPECT_EQ(WidgetKinds::catalogueIndex(kind), index);
        EXPECT_EQ(WidgetKinds::fromRawValue(raw), kind) << raw.toStdString();
    }
    // Catalogue order anchors: the ends and the placement-default boundaries.
    EXPECT_EQ(all.front(), WidgetKind::clock);
    // The anchors narrow down where a shift began: a kind moved from the end to between positions
    // 19 and 42 keeps the count and leaves desktop and reminders in place, but pushes nowPlaying
    // to 43.
    EXPECT_EQ(all[7], WidgetKind::desktop);
    EXPECT_EQ(all[19], WidgetKind::reminders);
    EXPECT_EQ(all[42], WidgetKind::nowPlaying);
    EXPECT_EQ(all.back(), WidgetKind::storage);
}

// The lookup is case-sensitive and trims nothing: "Clock" and "clock " both give nullopt, and so
// does empty text.
TEST(WidgetKind, FromRawValueMatchesExactly)
{
    const struct {
        const char* text;
        std::optional<WidgetKind> expected;
    } cases[] = {
        {"airQuality", WidgetKind::airQuality},
        {"customAPIs", WidgetKind::customAPIs},
        {"storage", WidgetKind::storage},
        {"Clock", std::nullopt},
        {"airquality", std::nullopt},
        {" clock", std::nullopt},
        {"clock ", std::nullopt},
        {"saas", std::nullopt}, // legacy combined placement keys are no kinds
        {"aiUsage", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetKinds::fromRawValue(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Uses EXPECT throughout, so one run reports each faulty kind, labelled with its raw value.
TEST(WidgetKind, EveryKindHasCompleteCatalogueTexts)
{
    int withoutTerms = 0;
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        const std::string name = WidgetKinds::rawValue(kind).toStdString();
        EXPECT_FALSE(WidgetKinds::title(kind).isEmpty()) << name;
        EXPECT_FALSE(WidgetKinds::icon(kind).isEmpty()) << name;
        // An empty summary fails here too, since it cannot end with a full stop.
        EXPECT_TRUE(WidgetKinds::summary(kind).endsWith(QLatin1Char('.'))) << name;

        const QColor tint = WidgetKinds::tint(kind);
        EXPECT_TRUE(tint.isValid()) << name;
        // QColor equality also compares the colour model, so a tint built from HSV would differ
        // from its toRgb copy even if both look the same.
        EXPECT_EQ(tint.toRgb(), tint) << name; // made as an RGB colour
        EXPECT_DOUBLE_EQ(tint.alphaF(), 1.0) << name;

        const QStringList terms = WidgetKinds::searchTerms(kind);
        if (terms.isEmpty())
            ++withoutTerms;
        // The set drops repeats: six terms with one repeated give 5 against 6.
        EXPECT_EQ(QSet<QString>(terms.begin(), terms.end()).size(), terms.size()) << name << " repeats a term";
        for (const QString& term : terms) {
            EXPECT_FALSE(term.isEmpty()) << name;
            EXPECT_EQ(term, term.toLower()) << name;
        }
    }
    // A kind may go without terms, but the number of such kinds is pinned. With 26 of 61 there are
    // 35 that have terms; losing one of those lists by mistake would raise the count to 27.
    EXPECT_EQ(withoutTerms, 26);
}

// Rows taken from across the catalogue, so a row shifted by one or a column
// swapped with its neighbour shows up.
TEST(WidgetKind, CatalogueRowsMatchTheirKind)
{
    const struct {
        WidgetKind kind;
        const char* title;
        const char* icon;
        float red, green, blue;
        const char* summary;
    } rows[] = {
        {WidgetKind::clock, "Time & date", "clock", 0.36f, 0.42f, 0.95f,
            "The big clock, greeting and date. Pick a face in options."},
        {WidgetKind::github, "GitHub", "chevron.left.forwardslash.chevron.right", 0.3f, 0.32f, 0.38f,
            "Stars, followers and open pull requests."},
        {WidgetKind::reminders, "Reminders", "checklist", 0.95f, 0.33f, 0.3f, "Reminders due today and overdue."},
        {WidgetKind::coingecko, "Crypto price", "bitcoinsign.circle", 0.2f, 0.68f, 0.42f,
            "Crypto prices and today's change."},
        {WidgetKind::nasa, "Picture of the day", "moon.stars", 0.33f, 0.33f, 0.55f,
            "NASA's astronomy picture of the day."},
        {WidgetKind::nowPlaying, "Now playing", "music.note", 0.98f, 0.28f, 0.4f,
            "What's playing in Music, Spotify or YouTube, with controls."},
        {WidgetKind::timers, "Timers", "timer", 0.4f, 0.45f, 0.52f,
            "Countdown timers. Start one from the tray menu or the notch."},
        {WidgetKind::water, "Water", "drop", 0.16f, 0.7f, 0.86f, "Glasses today, your goal and your streak."},
        {WidgetKind::sports, "Sports scores", "sportscourt", 0.22f, 0.6f, 0.36f,
            "Your team's last result and next game."},
        {WidgetKind::storage, "Computer storage", "internaldrive", 0.42f, 0.48f, 0.56f,
            "Free space on your computer and any drives, and how it changed."},
    };
    for (const auto& row : rows) {
        const std::string name = WidgetKinds::rawValue(row.kind).toStdString();
        EXPECT_EQ(WidgetKinds::title(row.kind), QString::fromUtf8(row.title)) << name;
        EXPECT_EQ(WidgetKinds::icon(row.kind), QString::fromUtf8(row.icon)) << name;
        EXPECT_EQ(WidgetKinds::summary(row.kind), QString::fromUtf8(row.summary)) << name;
        // The expected colour goes through the same rounding to QColor's 16-bit channels, so plain
        // equality works. A tint written with 8-bit channels would not match: 0.36 is stored as
        // 23593, while 92 of 255 is stored as 23644.
        EXPECT_EQ(WidgetKinds::tint(row.kind), QColor::fromRgbF(row.red, row.green, row.blue)) << name;
    }
}

// List equality covers the order of the terms as well as their content, so sorting a kind's terms
// differently fails here.
TEST(WidgetKind, SearchTermsOfSelectedKinds)
{
    const QStringList aiTerms = {"ai", "spend", "cost", "api"};
    EXPECT_TRUE(WidgetKinds::searchTerms(WidgetKind::github).isEmpty());
    EXPECT_TRUE(WidgetKinds::searchTerms(WidgetKind::nasa).isEmpty());
    EXPECT_EQ(WidgetKinds::searchTerms(WidgetKind::openai), aiTerms);
    EXPECT_EQ(WidgetKinds::searchTerms(WidgetKind::claude), aiTerms);
    EXPECT_EQ(WidgetKinds::searchTerms(WidgetKind::clock),
        QStringList({"time", "date", "clock face", "analog", "24-hour", "greeting"}));
    EXPECT_EQ(WidgetKinds::searchTerms(WidgetKind::storage),
        QStringList({"disk", "space", "free space", "drive", "ssd", "external", "usb", "eject", "gb"}));
}

// The visible texts are written for this desktop: no words of another
// platform's shell.
TEST(WidgetKind, VisibleTextsUseThisDesktopsWords)
{
    // The word boundaries let longer words pass: "Mac" is caught, "Macro" is not. Matching is
    // case-sensitive, so "pathfinder" does not trip over "Finder".
    static const QRegularExpression foreign(QStringLiteral("\\bMac\\b|Finder|menu bar|\\bCmd\\b|System Settings"));
    QStringList texts;
    for (const WidgetKind kind : WidgetKinds::allCases())
        texts << WidgetKinds::title(kind) << WidgetKinds::summary(kind);
    for (const WidgetSection& section : WidgetKinds::settingsSections())
        texts << section.title << section.subtitle;
    for (const QString& text : texts)
        EXPECT_FALSE(foreign.match(text).hasMatch()) << text.toStdString();
    // Pins one subtitle by its full wording, since the pattern can reject only the words it lists.
    EXPECT_EQ(sectionTitled(QStringLiteral("System")).subtitle, QStringLiteral("Your computer and connected devices"));
}

// The expected titles all differ, so the id check in the loop also proves the ids unique.
TEST(WidgetKind, SettingsSectionsInOrderWithIdEqualToTitle)
{
    EXPECT_THAT(sectionTitles(),
        ElementsAre("Essentials", "Everyday", "Wellbeing", "Music & notch tools", "Markets & sports", "Focus & apps",
            "System", "Calendar & tasks", "Inspiration", "Revenue", "Developer", "Followers & quick stats"));
    for (const WidgetSection& section : WidgetKinds::settingsSections()) {
        EXPECT_EQ(section.id, section.title);
        EXPECT_FALSE(section.subtitle.isEmpty()) << section.title.toStdString();
        EXPECT_FALSE(section.kinds.empty()) << section.title.toStdString();
    }
    // Built once: later calls hand out the same list.
    EXPECT_EQ(&WidgetKinds::settingsSections(), &WidgetKinds::settingsSections());
}

// Counts how often each kind is listed, then goes through the catalogue to find the ones with no
// entry. The numbers have to agree: 61 kinds less the 7 missing ones leave 54 keys in the hash.
TEST(WidgetKind, SectionsListEveryKindOnceExceptTheSevenWithoutRow)
{
    QHash<WidgetKind, int> seen;
    for (const WidgetSection& section : WidgetKinds::settingsSections()) {
        for (const WidgetKind kind : section.kinds)
            ++seen[kind];
    }
    std::vector<WidgetKind> missing;
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        // value() gives 0 for an absent kind and inserts nothing. Using operator[] here would add
        // the missing kinds and spoil the size check below.
        const int count = seen.value(kind);
        EXPECT_LE(count, 1) << WidgetKinds::rawValue(kind).toStdString() << " listed twice";
        if (count == 0)
            missing.push_back(kind);
    }
    EXPECT_EQ(seen.size(), 54);
    EXPECT_THAT(missing,
        UnorderedElementsAreArray({WidgetKind::githubGraph, WidgetKind::openai, WidgetKind::claude,
            WidgetKind::analytics, WidgetKind::vercel, WidgetKind::netlify, WidgetKind::nasa}));
}

// Compared position by position: swapping storage and devices fails although the same kinds are
// listed.
TEST(WidgetKind, SectionContentsInDisplayOrder)
{
    EXPECT_THAT(sectionTitled(QStringLiteral("System")).kinds,
        ElementsAre(WidgetKind::machine, WidgetKind::storage, WidgetKind::devices, WidgetKind::progress));
    EXPECT_THAT(sectionTitled(QStringLiteral("Essentials")).kinds,
        ElementsAre(WidgetKind::clock, WidgetKind::weather, WidgetKind::hourly, WidgetKind::sun, WidgetKind::moon,
            WidgetKind::airQuality, WidgetKind::meeting, WidgetKind::agenda));
    EXPECT_THAT(sectionTitled(QStringLiteral("Revenue")).kinds,
        ElementsAre(WidgetKind::revenue, WidgetKind::chartmogul, WidgetKind::lemonsqueezy, WidgetKind::dodo,
            WidgetKind::gumroad, WidgetKind::polar, WidgetKind::trustmrr));
}

TEST(WidgetKind, RenderOrderIsAPermutationEndingWithTheClock)
{
    const auto& order = WidgetKinds::renderOrder();
    // Stops the test on a wrong size, because the anchors below index up to 60 unchecked.
    ASSERT_EQ(int(order.size()), kKindCount);
    EXPECT_THAT(order, UnorderedElementsAreArray(WidgetKinds::allCases()));
    // The first kind of each row group of the layout order.
    const struct {
        // Neighbouring anchors give the group lengths: 0 and 7 bound a first group of seven kinds,
        // 59 and 60 a group that holds weather alone.
        int position;
        WidgetKind kind;
    } anchors[] = {
        {0, WidgetKind::memories},
        {7, WidgetKind::revenue},
        {16, WidgetKind::vercel},
        {26, WidgetKind::github},
        {32, WidgetKind::appRanking},
        {41, WidgetKind::birthdays},
        {50, WidgetKind::worldClocks},
        {59, WidgetKind::weather},
        {60, WidgetKind::clock},
    };
    for (const auto& anchor : anchors)
        EXPECT_EQ(order[anchor.position], anchor.kind) << anchor.position;
}
