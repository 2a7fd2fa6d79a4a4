/*
 * Checks the clock texts, the city catalogue and its search, the stored city list, and the widget
 * and options panel that work on that list. The plain functions are given a moment and a local
 * zone by hand, so their results do not hang on the time of the run. The fixture tests at the end
 * share one settings object: the options panel writes the list into it, while the widget and load
 * read it back. After a setting changes, the event loop has to run before the widget's texts are
 * read.
 */
#include "Features/Everyday/WorldClocks.h"
#include "EverydayTestSupport.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/WorldClocksOptions.h"
#include "Features/Everyday/WorldClocksWidget.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include "support/AppTestPrinters.h"
#include <QCoreApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Qt gives an invalid zone, not an error, for an id that the system's time zone data lacks, so a
// missing zone shows up only as a wrong result in the checks below.
QTimeZone zone(const char* id)
{
    return QTimeZone(QByteArray(id));
}

// Keeps the order of the cities, so comparing two results also checks how they are sorted.
QStringList names(const QList<WorldCity>& cities)
{
    QStringList result;
    for (const WorldCity& city : cities)
        result.append(city.name);
    return result;
}

TEST(WorldClocks, OffsetsAgainstLocalTimeAcrossDaylightSaving)
{
    // The offset is the zone "there" minus the zone "here". Kolkata at +5:30 seen from St. John's
    // at -3:30 gives +9h, and Kathmandu at +5:45 gives +9h 15m.
    const struct {
        const char* there;
        const char* here;
        // The same pair can differ by date. At 00:59 UTC on 29 March London is still on UTC and
        // New York on UTC-4, which gives -4h; one minute later London is on UTC+1 and the result
        // is -5h.
        QDateTime moment;
        // Zero parts are dropped: whole hours show no minutes, less than an hour shows no hours,
        // and no difference at all becomes words.
        const char* offset;
    } cases[] = {
        {"Asia/Kolkata", "UTC", at("UTC", 2026, 1, 15), "+5h 30m"},
        {"America/Los_Angeles", "Europe/Berlin", at("UTC", 2026, 1, 15), "-9h"},
        {"Asia/Kathmandu", "Asia/Kolkata", at("UTC", 2026, 1, 15), "+15m"},
        {"Asia/Kolkata", "Asia/Kathmandu", at("UTC", 2026, 1, 15), "-15m"},
        {"Europe/Paris", "Europe/Berlin", at("UTC", 2026, 1, 15), "Same time"},
        {"Asia/Tokyo", "Europe/London", at("UTC", 2026, 1, 15), "+9h"},
        {"Asia/Tokyo", "Europe/London", at("UTC", 2026, 7, 15), "+8h"},
        // Europe moves its clocks on 29 March 2026, the United States on 8 March.
        {"America/New_York", "Europe/London", at("UTC", 2026, 3, 1), "-5h"},
        {"America/New_York", "Europe/London", at("UTC", 2026, 3, 20), "-4h"},
        {"America/New_York", "Europe/London", at("UTC", 2026, 3, 30), "-5h"},
        {"America/New_York", "Europe/London", at("UTC", 2026, 3, 29, 0, 59), "-4h"},
        {"America/New_York", "Europe/London", at("UTC", 2026, 3, 29, 1, 0), "-5h"},
        {"Australia/Sydney", "Europe/London", at("UTC", 2026, 1, 15), "+11h"},
        {"Australia/Sydney", "Europe/London", at("UTC", 2026, 7, 15), "+9h"},
        {"Asia/Kolkata", "America/St_Johns", at("UTC", 2026, 1, 15), "+9h"},
        {"Asia/Kathmandu", "America/St_Johns", at("UTC", 2026, 1, 15), "+9h 15m"},
    };
    for (const auto& c : cases) {
        // The checks go on after a mismatch, so the trace is what tells which row of the table
        // failed.
        SCOPED_TRACE(std::string(c.there) + " from " + c.here + " at " + c.moment.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(WorldClocks::offset(zone(c.there), c.moment, zone(c.here)), QString::fromUtf8(c.offset));
    }
}

TEST(WorldClocks, DayWordsAndBadges)
{
    const QTimeZone utc = QTimeZone::utc();
    // 23:30 UTC on 2 March is 08:30 on 3 March in Tokyo. The word compares calendar dates, not
    // hours elapsed.
    EXPECT_EQ(WorldClocks::dayWord(zone("Asia/Tokyo"), at("UTC", 2026, 3, 2, 23, 30), utc), QStringLiteral("Tomorrow"));
    // 00:30 UTC on 2 March is still 19:30 on 1 March in New York.
    EXPECT_EQ(
        WorldClocks::dayWord(zone("America/New_York"), at("UTC", 2026, 3, 2, 0, 30), utc), QStringLiteral("Yesterday"));
    EXPECT_EQ(WorldClocks::dayWord(utc, at("UTC", 2026, 3, 2, 0, 30), utc), QStringLiteral("Today"));
    // 26 hours apart still reads as the next day.
    EXPECT_EQ(WorldClocks::dayWord(zone("Pacific/Kiritimati"), at("UTC", 2026, 3, 2, 23, 0), zone("Pacific/Pago_Pago")),
        QStringLiteral("Tomorrow"));

    // Rows come in pairs on both sides of each boundary, the last minute of one symbol and the
    // first of the next: 5:00, 7:00, 18:00 and 20:00.
    const struct {
        int hour;
        int minute;
        const char* symbol;
        // The flag is not tied to the sun symbols: it turns on at 5:00 and off at 18:00, so the
        // sunset symbol already counts as night.
        bool day;
    } cases[] = {
        {4, 59, "moon.stars.fill", false},
        {5, 0, "sunrise.fill", true},
        {6, 59, "sunrise.fill", true},
        {7, 0, "sun.max.fill", true},
        {17, 59, "sun.max.fill", true},
        {18, 0, "sunset.fill", false},
        {19, 59, "sunset.fill", false},
        {20, 0, "moon.stars.fill", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        // The moment is built in the same zone that the glyph is asked for, so the hour in the
        // table is the hour the function sees. Tokyo has no daylight saving that could shift it.
        const WorldClocks::Glyph glyph
            = WorldClocks::glyph(zone("Asia/Tokyo"), at("Asia/Tokyo", 2026, 3, 2, c.hour, c.minute));
        EXPECT_EQ(glyph.symbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(glyph.day, c.day);
    }
}

TEST(WorldClocks, DefaultCitiesLeaveOutTheLocalOffset)
{
    const struct {
        const char* local;
        QDateTime moment;
        // These are the first three of New York, London, Tokyo and Sydney once a city on the local
        // offset is dropped. Kolkata matches none of them, so Sydney is simply the fourth and
        // falls off the end.
        QStringList cities;
    } cases[] = {
        {"Asia/Tokyo", at("UTC", 2026, 1, 15), {"New York", "London", "Sydney"}},
        {"Europe/London", at("UTC", 2026, 7, 15), {"New York", "Tokyo", "Sydney"}},
        {"Europe/London", at("UTC", 2026, 1, 15), {"New York", "Tokyo", "Sydney"}},
        {"America/Los_Angeles", at("UTC", 2026, 1, 15), {"New York", "London", "Tokyo"}},
        {"Asia/Kolkata", at("UTC", 2026, 1, 15), {"New York", "London", "Tokyo"}},
    };
    // London is left out for London in July as in January, because both offsets are taken at the
    // moment passed in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local);
        EXPECT_EQ(names(WorldClocks::defaults(c.moment, zone(c.local))), c.cities);
    }
}

TEST(WorldClocks, StoredListsDecodeOrFallBack)
{
    Defaults defaults;
    EverydaySettings settings(defaults);
    const QDateTime now = at("UTC", 2026, 1, 15);
    // With Tokyo as the local zone the default list is New York, London and Sydney, which makes a
    // fallback easy to recognise.
    const QTimeZone tokyo = zone("Asia/Tokyo");
    EXPECT_EQ(WorldClocks::load(settings, now, tokyo).size(), 3); // nothing stored

    settings.set(EverydaySettings::worldClocks, QByteArray("[]"));
    // An empty array is a valid choice of no cities and must not bring the defaults back.
    EXPECT_TRUE(WorldClocks::load(settings, now, tokyo).isEmpty());
    // One sample for each way to fail: not JSON, an object in place of the array, an entry without
    // a name, a name that is a number, and an entry that is a bare string.
    const QByteArray broken[] = {"not json", "{\"zone\":\"Asia/Tokyo\"}", "[{\"zone\":\"Asia/Tokyo\"}]",
        "[{\"zone\":\"Asia/Tokyo\",\"name\":3}]", "[\"Asia/Tokyo\"]"};
    for (const QByteArray& data : broken) {
        SCOPED_TRACE(data.toStdString());
        settings.set(EverydaySettings::worldClocks, data);
        EXPECT_EQ(names(WorldClocks::load(settings, now, tokyo)), QStringList({"New York", "London", "Sydney"}));
    }
    // Other keys are ignored; an unknown zone is kept and read as local time.
    settings.set(EverydaySettings::worldClocks, QByteArray("[{\"zone\":\"Mars/Olympus\",\"name\":\"Base\",\"x\":1}]"));
    const QList<WorldCity> kept = WorldClocks::load(settings, now, tokyo);
    // Stops the test here if the entry was dropped, because calling first() on an empty list is
    // not allowed.
    ASSERT_EQ(kept.size(), 1);
    // zoneOf falls back to the local zone it is given, so the difference comes out as zero.
    EXPECT_EQ(WorldClocks::offset(WorldClocks::zoneOf(kept.first(), tokyo), now, tokyo), QStringLiteral("Same time"));

    // Two more cities than the limit of four. The part of the id after the slash serves as the
    // name, so "Asia/Tokyo" becomes "Tokyo".
    QList<WorldCity> six;
    for (const char* id : {"Asia/Tokyo", "Europe/Paris", "Europe/Rome", "Africa/Cairo", "Asia/Dubai", "Asia/Seoul"})
        six.append(WorldCity {QString::fromLatin1(id), QString::fromLatin1(id).section(u'/', 1)});
    WorldClocks::save(settings, six);
    EXPECT_EQ(WorldClocks::load(settings, now, tokyo), six.mid(0, 4));
    // The limit does not belong to the encoding: all six cities survive the round trip through
    // encode and decode.
    EXPECT_EQ(WorldClocks::decode(WorldClocks::encode(six)), six);
}

TEST(WorldClocks, CatalogueRules)
{
    const QList<WorldCity>& catalog = WorldClocks::catalog();
    // Holds the names in lower case, so two names that differ only in case count as a duplicate.
    QSet<QString> lowered;
    bool buenosAires = false;
    for (const WorldCity& city : catalog) {
        EXPECT_FALSE(lowered.contains(city.name.toLower())) << city.name.toStdString();
        lowered.insert(city.name.toLower());
        EXPECT_FALSE(city.zone.startsWith(u"Etc/") || city.zone.startsWith(u"US/") || city.zone.startsWith(u"SystemV/"))
            << city.zone.toStdString();
        EXPECT_TRUE(city.zone.contains(u'/')) << city.zone.toStdString();
        // The name comes from the last part of the id with underscores turned into spaces, even
        // when the id has three parts.
        buenosAires = buenosAires || (city.name == u"Buenos Aires" && city.zone == u"America/Argentina/Buenos_Aires");
    }
    EXPECT_TRUE(buenosAires);
    // Two names may share one zone. Only names have to be unique, so Bangalore and Bengaluru are
    // both found.
    EXPECT_TRUE(catalog.contains(WorldCity {QStringLiteral("Asia/Kolkata"), QStringLiteral("Bangalore")}));
    EXPECT_TRUE(catalog.contains(WorldCity {QStringLiteral("Asia/Kolkata"), QStringLiteral("Bengaluru")}));
    // The alias wins over the system's identifier of the same name.
    EXPECT_TRUE(catalog.contains(WorldCity {QStringLiteral("America/Toronto"), QStringLiteral("Montreal")}));

    // Built from a given list: unknown alias zones are left out, names sort
    // without regard to case, the first identifier of a name wins.
    const QList<WorldCity> small = WorldClocks::buildCatalog(
        {"Europe/london", "Etc/GMT+5", "GMT", "America/Argentina/Buenos_Aires", "Other/Buenos_Aires"});
    const QStringList smallNames = names(small);
    // Two of the given ids end in Buenos_Aires, yet the name may appear just once.
    EXPECT_EQ(smallNames.count(QStringLiteral("Buenos Aires")), 1);
    // An id without a slash has no city part and is left out.
    EXPECT_FALSE(smallNames.contains(QStringLiteral("GMT")));
    EXPECT_FALSE(smallNames.contains(QStringLiteral("GMT+5")));
    QStringList sorted = smallNames;
    // A stable sort leaves a list that is already in order untouched, even where names compare
    // equal, so the comparison below cannot fail over ties.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(smallNames, sorted);
}

TEST(WorldClocks, SearchRanksPrefixMatchesFirst)
{
    const QList<WorldCity>& catalog = WorldClocks::catalog();
    const QList<WorldCity> found = WorldClocks::search(catalog, QStringLiteral("lon"), {});
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(found.first().name.startsWith(QStringLiteral("Lon"), Qt::CaseInsensitive));
    EXPECT_TRUE(names(found).contains(QStringLiteral("London")));
    const qsizetype barcelona = names(found).indexOf(QStringLiteral("Barcelona"));
    const qsizetype london = names(found).indexOf(QStringLiteral("London"));
    // indexOf gives -1 for a missing name. Barcelona has to be found, through the "lon" in its
    // middle, or the order check would mean nothing.
    ASSERT_GE(barcelona, 0);
    EXPECT_LT(london, barcelona);

    const WorldCity londonCity = found.at(london);
    // The third argument lists cities already chosen, which are kept out of the results.
    EXPECT_FALSE(
        names(WorldClocks::search(catalog, QStringLiteral("lon"), {londonCity})).contains(QStringLiteral("London")));
    // A query of blanks finds nothing; it does not match the whole catalogue.
    EXPECT_TRUE(WorldClocks::search(catalog, QStringLiteral("   "), {}).isEmpty());
    // One letter matches far more cities than are useful, so the results are cut at 30.
    EXPECT_EQ(WorldClocks::search(catalog, QStringLiteral("a"), {}).size(), 30);
    EXPECT_TRUE(
        names(WorldClocks::search(catalog, QStringLiteral("angeles"), {})).contains(QStringLiteral("Los Angeles")));
    // A zone match counts when the name does not.
    bool underAsia = true;
    for (const WorldCity& city : WorldClocks::search(catalog, QStringLiteral("asia"), {}))
        underAsia = underAsia && (city.zone.startsWith(u"Asia/") || city.name.contains(u"asia", Qt::CaseInsensitive));
    EXPECT_TRUE(underAsia);
}

// Members are built in this order and destroyed in reverse, so defaults and center outlive the
// settings and preferences that are handed them. Keep them above those two.
struct WorldClocksFixture : ::testing::Test {
    // Pins the local zone. London is on UTC in January, so the moment in state reads 21:05
    // locally.
    ScopedTimeZone local {"Europe/London"};
    Defaults defaults;
    NotificationCenter center;
    EverydaySettings settings {defaults};
    // The United States locale starts the tests on a 12-hour clock, which the widget test relies
    // on before it switches.
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    AppState state {at("UTC", 2026, 1, 15, 21, 5)};
};

TEST_F(WorldClocksFixture, WidgetRowsFollowTheStoredList)
{
    settings.set(EverydaySettings::worldClocks, QByteArray("[]"));
    // Built before a city is saved, so the later checks show that a live widget follows the
    // setting.
    WorldClocksWidget widget(Palette::sceneStandIn(), false, state, prefs, settings);
    EXPECT_TRUE(widget.shownTexts().contains(QStringLiteral("Add cities in Settings > Widgets")));

    WorldClocks::save(settings, {WorldCity {QStringLiteral("Asia/Tokyo"), QStringLiteral("Tokyo")}});
    // Runs posted events, so a refresh that was put off is done before the texts are read.
    QCoreApplication::processEvents();
    const QStringList shown = widget.shownTexts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Tokyo")));
    // 21:05 in London plus nine hours is 06:05 on 16 January in Tokyo, hence the next day and the
    // sunrise symbol.
    EXPECT_TRUE(shown.contains(QStringLiteral("Tomorrow · +9h")));
    // The list is searched for whole strings, so "6:05" would not be satisfied by "06:05".
    EXPECT_TRUE(shown.contains(QStringLiteral("6:05")));
    EXPECT_TRUE(shown.contains(QStringLiteral("AM")));
    EXPECT_TRUE(shown.contains(QStringLiteral("sunrise.fill")));
    prefs.setUse24HourClock(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.shownTexts().contains(QStringLiteral("06:05")));
    EXPECT_FALSE(widget.shownTexts().contains(QStringLiteral("AM")));
}

TEST_F(WorldClocksFixture, OptionsAddRemoveAndMove)
{
    settings.set(EverydaySettings::worldClocks, QByteArray("[]"));
    // The lambda reads the time from the fixture, which outlives the panel, so capturing this is
    // sound.
    WorldClocksOptions options(settings, prefs, [this] { return state.now(); });
    options.setQuery(QStringLiteral("tokyo"));
    ASSERT_FALSE(options.results().isEmpty());
    options.add(options.results().first());
    EXPECT_TRUE(options.query().isEmpty());
    options.setQuery(QStringLiteral("paris"));
    options.add(options.results().first());
    // Reads the stored list, not the panel's copy, to show that each addition was written at once.
    EXPECT_EQ(names(WorldClocks::load(settings)), QStringList({"Tokyo", "Paris"}));
    // The first argument is the row and the second the step: row 1 goes up by one.
    options.move(1, -1);
    EXPECT_EQ(names(WorldClocks::load(settings)), QStringList({"Paris", "Tokyo"}));
    options.move(0, -1); // nothing above the first
    EXPECT_EQ(names(options.cities()), QStringList({"Paris", "Tokyo"}));
    // Two more cities bring the list to the limit of four, which closes the search field.
    for (const char* query : {"cairo", "lima"}) {
        options.setQuery(QString::fromLatin1(query));
        options.add(options.results().first());
    }
    EXPECT_FALSE(options.searchField()->isEnabled());
    EXPECT_EQ(options.searchField()->placeholderText(), QStringLiteral("Remove a city to add another"));
    options.add(WorldCity {QStringLiteral("Asia/Seoul"), QStringLiteral("Seoul")}); // a fifth is refused
    EXPECT_EQ(options.cities().size(), 4);
    // Takes out Paris, the first row. With three cities left the search field opens again.
    options.remove(0);
    EXPECT_TRUE(options.searchField()->isEnabled());
    EXPECT_EQ(names(WorldClocks::load(settings)), QStringList({"Tokyo", "Cairo", "Lima"}));
}

} // namespace
