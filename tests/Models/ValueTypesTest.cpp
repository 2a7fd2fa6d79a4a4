/*
 * Tests the stored forms of settings, of display and desktop selections, and of countdown events.
 * The string enumerations share two typed tests, run once per type in Enumerations, which compare
 * allCasesOf and rawValue with the lists from expectedRawValues. Selections are read from text and
 * written back, unreadable text included. The countdown tests use a fixture that switches the
 * process to Berlin time and back, since their expected dates are mostly wall-clock times there;
 * they cover date stepping, JSON and equality.
 */
#include "Core/BackgroundMode.h"
#include "Core/DateCoding.h"
#include "Core/LiveWallpaperID.h"
#include "Core/PetKind.h"
#include "Core/PetSize.h"
#include "Core/PetStyle.h"
#include "Core/UnitSystem.h"
#include "Core/WidgetLayoutMode.h"
#include "Core/WidgetPlacement.h"
#include "Core/WidgetSizeOption.h"
#include "Models/CountdownEvent.h"
#include "Models/CountdownRecurrence.h"
#include "Models/DesktopSelection.h"
#include "Models/DisplaySelection.h"
#include "support/AppTestPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <time.h>

KIVO_PRINT_AS_RAW_VALUE(WidgetPlacement)
KIVO_PRINT_AS_RAW_VALUE(WidgetSizeOption)
KIVO_PRINT_AS_RAW_VALUE(WidgetLayoutMode)
KIVO_PRINT_AS_RAW_VALUE(BackgroundMode)
KIVO_PRINT_AS_RAW_VALUE(UnitSystem)
KIVO_PRINT_AS_RAW_VALUE(CountdownRecurrence)
KIVO_PRINT_AS_RAW_VALUE(LiveWallpaperID)
KIVO_PRINT_AS_RAW_VALUE(PetKind)
KIVO_PRINT_AS_RAW_VALUE(PetSize)
KIVO_PRINT_AS_RAW_VALUE(PetStyle)

namespace {

// ---- String enumerations -------------------------------------------------

// The raw values, in declaration order, that stored settings and menus rely on.
template <typename E> QStringList expectedRawValues();
// The primary template above has no body, so a type that joins Enumerations without a
// specialization breaks the build instead of going untested. The order within a list is part of
// the expectation.
template <> QStringList expectedRawValues<WidgetPlacement>()
{
    return {"off", "always", "notch"};
}
template <> QStringList expectedRawValues<WidgetSizeOption>()
{
    return {"small", "medium", "large"};
}
template <> QStringList expectedRawValues<WidgetLayoutMode>()
{
    return {"auto", "manual"};
}
template <> QStringList expectedRawValues<BackgroundMode>()
{
    return {"live", "solid", "auto", "transparent", "custom"};
}
template <> QStringList expectedRawValues<UnitSystem>()
{
    return {"metric", "imperial"};
}
template <> QStringList expectedRawValues<CountdownRecurrence>()
{
    return {"none", "weekly", "monthly", "yearly"};
}
template <> QStringList expectedRawValues<LiveWallpaperID>()
{
    return {"aurora", "lumen", "tide", "dunes", "nightfall", "fireflies", "snowfall", "ripple", "orbit", "bloom",
        "breathe", "jellies", "mist", "rain"};
}
template <> QStringList expectedRawValues<PetKind>()
{
    return {"cat", "dog", "fox", "rabbit", "monkey", "turtle"};
}
template <> QStringList expectedRawValues<PetSize>()
{
    return {"small", "medium", "large"};
}
template <> QStringList expectedRawValues<PetStyle>()
{
    return {"natural", "silhouette", "porcelain", "line"};
}

// An empty fixture that gives the typed tests their TypeParam.
template <typename E> class StringEnumeration : public ::testing::Test
{
};

using Enumerations = ::testing::Types<WidgetPlacement, WidgetSizeOption, WidgetLayoutMode, BackgroundMode, UnitSystem,
    CountdownRecurrence, LiveWallpaperID, PetKind, PetSize, PetStyle>;
TYPED_TEST_SUITE(StringEnumeration, Enumerations);

TYPED_TEST(StringEnumeration, ListsItsCasesInDeclarationOrderWithTheirRawValues)
{
    const auto& cases = allCasesOf<TypeParam>();
    QStringList raw;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Needs enumerators numbered from 0 without gaps; giving the first case the value 5 would
        // already fail at i = 0.
        EXPECT_EQ(int(cases[i]), int(i)) << "list order differs from declaration order";
        raw.append(rawValue(cases[i]));
    }
    EXPECT_EQ(raw, expectedRawValues<TypeParam>());
    for (const TypeParam value : cases)
        EXPECT_EQ(fromRawValue<TypeParam>(rawValue(value)), value);
}

TYPED_TEST(StringEnumeration, MatchesOnlyTheExactRawValue)
{
    // A null string and a text foreign to these types must give an empty optional, not the first
    // case.
    EXPECT_EQ(fromRawValue<TypeParam>(QString()), std::nullopt);
    EXPECT_EQ(fromRawValue<TypeParam>(QStringLiteral("unknown")), std::nullopt);
    for (const QString& raw : expectedRawValues<TypeParam>()) {
        SCOPED_TRACE(raw.toStdString());
        // Near misses are made from each right value: for "cat" they are "CAT", "Cat", " cat",
        // "cat ", "cat" with a line feed, and "ca". Raw values must therefore start with a
        // lower-case letter, and none may equal another one minus its last letter: adding "cats"
        // beside "cat" would fail here.
        for (const QString& near : {raw.toUpper(), raw.left(1).toUpper() + raw.mid(1), QLatin1Char(' ') + raw,
                 raw + QLatin1Char(' '), raw + QLatin1Char('\n'), raw.left(raw.size() - 1)})
            EXPECT_EQ(fromRawValue<TypeParam>(near), std::nullopt) << near.toStdString();
    }
}

// Where fromRawValue refuses "Off" or an empty text, this reader falls back to always, so a
// damaged setting keeps the widget on the desktop.
TEST(WidgetPlacementLenient, OnlyOffAndNotchLeaveTheDesktop)
{
    const struct {
        const char* text;
        WidgetPlacement expected;
    } cases[] = {
        {"off", WidgetPlacement::off},
        {"notch", WidgetPlacement::notch},
        {"always", WidgetPlacement::always},
        {"", WidgetPlacement::always},
        {"Off", WidgetPlacement::always},
        {"NOTCH", WidgetPlacement::always},
        {" off", WidgetPlacement::always},
        {"desktop", WidgetPlacement::always},
    };
    for (const auto& c : cases)
        EXPECT_EQ(widgetPlacementLenient(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(LiveWallpaperID, TitlesInCaseOrder)
{
    // Titles are kept apart from raw values: the case stored as "jellies" is shown as "Jellyfish".
    // The list has to follow the order of allCasesOf.
    const QStringList titles = {"Aurora", "Lumen", "Tide", "Dunes", "Nightfall", "Fireflies", "Snowfall", "Ripple",
        "Orbit", "Bloom", "Breathe", "Jellyfish", "Mist", "Rain"};
    QStringList actual;
    for (const LiveWallpaperID scene : allCasesOf<LiveWallpaperID>())
        actual.append(title(scene));
    EXPECT_EQ(actual, titles);
}

// ---- Selections ------------------------------------------------------------

TEST(DisplaySelection, StoredForm)
{
    // The exact text "all" means all displays. Other text is kept letter for letter as a screen
    // id, even when it is empty or starts with a blank, so writing it back gives what was read.
    const struct {
        const char* stored;
        DisplaySelection expected;
    } cases[] = {
        {"all", DisplaySelection::all()},
        {"", DisplaySelection::screen(QString())},
        {"ALL", DisplaySelection::screen(QStringLiteral("ALL"))},
        {" all", DisplaySelection::screen(QStringLiteral(" all"))},
        {"37D8832A-2D66-02CA-B9F7-8F30A301B230",
            DisplaySelection::screen(QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const DisplaySelection read = DisplaySelection::fromStorageValue(QString::fromUtf8(c.stored));
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(read.storageValue(), QString::fromUtf8(c.stored));
    }
    EXPECT_TRUE(DisplaySelection().isAll());
    EXPECT_TRUE(DisplaySelection::screen(QStringLiteral("A")).screenId() == QStringLiteral("A"));
}

TEST(DisplaySelection, Equality)
{
    const auto a = DisplaySelection::screen(QStringLiteral("A"));
    EXPECT_EQ(DisplaySelection::all(), DisplaySelection());
    EXPECT_EQ(a, DisplaySelection::screen(QStringLiteral("A")));
    EXPECT_NE(a, DisplaySelection::screen(QStringLiteral("B")));
    // The kind counts, not just the text: a screen whose id is "all" differs from the choice of
    // all displays, and so does a screen with an empty id.
    EXPECT_NE(DisplaySelection::all(), DisplaySelection::screen(QStringLiteral("all")));
    EXPECT_NE(DisplaySelection::all(), DisplaySelection::screen(QString()));
}

TEST(DesktopSelection, ReadsStoredText)
{
    const auto all = DesktopSelection::all();
    const auto set = [](QSet<int> indices) { return DesktopSelection::desktops(indices); };
    // Text is split at commas, and a field that is not a whole number within the range of int is
    // dropped. "1,x,3" leaves {1, 3}, and "1, 2" leaves {1} because the blank spoils the second
    // field. If no field survives the result is all(), so broken text widens the selection rather
    // than emptying it. Signs and leading zeros are accepted: "+4" is 4 and "007" is 7.
    const struct {
        const char* stored;
        DesktopSelection expected;
    } cases[] = {
        {"all", all},
        {"", all},
        {",,", all},
        {",", all},
        {" 1", all}, // no trimming: the blank makes the field unreadable
        {"1 ", all},
        {"x", all},
        {"1.0", all},
        {"0x10", all},
        {"+", all},
        {"99999999999", all}, // beyond any desktop index
        {"2,1,2", set({1, 2})},
        {"1,x,3", set({1, 3})},
        {"3,,1,", set({1, 3})},
        {",5", set({5})},
        {"1, 2", set({1})},
        {"+4", set({4})},
        {"-1,0", set({-1, 0})},
        {"007", set({7})},
        {"2147483647", set({2147483647})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopSelection::fromStorageValue(QString::fromUtf8(c.stored)), c.expected)
            << '"' << c.stored << '"';
}

TEST(DesktopSelection, WritesSortedIndicesWithoutBlanks)
{
    // Indices are sorted as numbers, so 10 comes after 2; sorted as text it would come before. The
    // empty set is written as an empty text, which reads back as all().
    const struct {
        DesktopSelection selection;
        const char* stored;
    } cases[] = {
        {DesktopSelection::all(), "all"},
        {DesktopSelection::desktops({3, 1}), "1,3"},
        {DesktopSelection::desktops({10, 2, 1}), "1,2,10"},
        {DesktopSelection::desktops({}), ""},
        {DesktopSelection::fromStorageValue(QStringLiteral("2,1,2")), "1,2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.selection.storageValue(), QString::fromUtf8(c.stored));
}

TEST(DesktopSelection, Equality)
{
    EXPECT_EQ(DesktopSelection::all(), DesktopSelection());
    EXPECT_EQ(DesktopSelection::desktops({1, 2}), DesktopSelection::desktops({2, 1}));
    EXPECT_NE(DesktopSelection::desktops({1}), DesktopSelection::desktops({1, 2}));
    EXPECT_NE(DesktopSelection::all(), DesktopSelection::desktops({}));
    EXPECT_EQ(DesktopSelection::desktops({1, 3}).desktops(), (QSet<int> {1, 3}));
    // An empty set is also what all() reports, so an empty result alone does not say that no
    // desktop is chosen.
    EXPECT_TRUE(DesktopSelection::all().desktops().isEmpty());
}

// ---- Countdowns --------------------------------------------------------------

// Runs with a fixed local time zone that has daylight saving time, so the
// calendar arithmetic is checked against wall-clock times.
class CountdownEventTest : public ::testing::Test
{
protected:
    // The old value is read before it is overwritten. The C library may keep the zone it read
    // earlier, so tzset has to follow the change.
    void SetUp() override
    {
        m_savedTz = qgetenv("TZ");
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    // Puts the process back as it was, so that later tests in the same program see the caller's
    // zone.
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    // ISO text without an offset is Berlin wall-clock time; with "Z" it is UTC.
    static QDateTime at(const char* text)
    {
        const QDateTime date = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(date.isValid()) << text;
        return date;
    }

private:
    QByteArray m_savedTz;
    // Tells an unset TZ from an empty one, for which qgetenv returns an empty array alike; an
    // unset variable has to be unset again.
    bool m_hadTz = false;
};

// A past date is stepped forward until it is no longer before local midnight of the current day,
// so an event from this morning still counts as today's. Each step starts from the previous
// result: 31 January 2023 goes to 28 February, 28 March and 28 April, not to 30 April as a single
// jump of three months would.
TEST_F(CountdownEventTest, EffectiveDate)
{
    // The 1000 weekly steps are 7000 days, which lead from 1 January 1990 to 2 March 2009; the cap
    // bounds the loop for very old dates. The two weeks across the change to summer time last 335
    // hours, so adding a flat 336 would give 10:00 instead of 09:00.
    const struct {
        const char* name;
        CountdownRecurrence recurrence;
        const char* date;
        const char* now;
        const char* expected;
    } cases[] = {
        {"weekly: an occurrence earlier today still counts", CountdownRecurrence::weekly, "2024-05-01T09:00:00",
            "2024-05-15T15:00:00", "2024-05-15T09:00:00"},
        {"weekly: yesterday's occurrence moves a week on", CountdownRecurrence::weekly, "2024-05-01T09:00:00",
            "2024-05-16T00:00:00", "2024-05-22T09:00:00"},
        {"monthly: the 31st clamps once and stays clamped", CountdownRecurrence::monthly, "2023-01-31T12:00:00",
            "2023-04-10T08:00:00", "2023-04-28T12:00:00"},
        {"monthly: in a leap year February keeps the 29th", CountdownRecurrence::monthly, "2024-01-31T12:00:00",
            "2024-04-10T08:00:00", "2024-04-29T12:00:00"},
        {"yearly: 29 February clamps to the 28th and stays there", CountdownRecurrence::yearly, "2024-02-29T10:00:00",
            "2025-03-15T10:00:00", "2026-02-28T10:00:00"},
        {"none: a past date is returned unchanged", CountdownRecurrence::none, "2024-05-08T09:00:00",
            "2024-05-15T09:00:00", "2024-05-08T09:00:00"},
        {"future date: unchanged", CountdownRecurrence::monthly, "2024-07-04T18:00:00", "2024-05-15T09:00:00",
            "2024-07-04T18:00:00"},
        {"weekly: steps keep the wall-clock time across the change to summer time", CountdownRecurrence::weekly,
            "2024-03-24T09:00:00", "2024-04-02T12:00:00", "2024-04-07T09:00:00"},
        {"weekly: stops after 1000 steps even in the past", CountdownRecurrence::weekly, "1990-01-01T09:00:00",
            "2024-05-15T09:00:00", "2009-03-02T09:00:00"},
        // 01:00 in Berlin is still the previous day in UTC: the day boundary
        // must be local midnight, whatever zone the inputs come in.
        {"threshold is local midnight, not UTC midnight", CountdownRecurrence::weekly, "2024-04-30T23:00:00Z",
            "2024-05-15T10:00:00Z", "2024-05-15T01:00:00"},
    };
    // In the last row the event is at 01:00 on 1 May in Berlin. Its occurrence on 15 May at 01:00
    // is 23:00 UTC on the 14th: after local midnight (22:00 UTC) but before UTC midnight, so a
    // threshold in UTC would move on to 22 May.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CountdownEvent event {QUuid::createUuid(), QStringLiteral("Launch"), at(c.date), c.recurrence};
        const QDateTime result = event.effectiveDate(at(c.now));
        EXPECT_EQ(result, at(c.expected));
        // Same instant and the same wall-clock reading in the local zone.
        EXPECT_EQ(result.toLocalTime().time(), at(c.expected).toLocalTime().time());
    }
}

TEST_F(CountdownEventTest, EncodesAllFourFields)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    const CountdownEvent event {
        id, QStringLiteral("Trip"), at("2001-01-02T00:00:00.250Z"), CountdownRecurrence::yearly};
    const auto json = event.toJson();
    ASSERT_TRUE(json);
    // Ids are written in upper case and without braces, although this one was given in lower case
    // with them.
    EXPECT_EQ(json->value("id").toString(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(json->value("title").toString(), QStringLiteral("Trip"));
    // The number counts seconds from 1 January 2001, 00:00 UTC, so one day and 250 ms later is
    // 86400.25. The fraction has to survive for the round trip below to compare equal.
    EXPECT_DOUBLE_EQ(json->value("date").toDouble(), 86400.25);
    EXPECT_EQ(json->value("recurrence").toString(), QStringLiteral("yearly"));
    EXPECT_EQ(json->size(), 4);
    EXPECT_EQ(CountdownEvent::fromJson(*json), event);

    const CountdownEvent none {id, QString(), at("2030-06-01T08:00:00"), CountdownRecurrence::none};
    // The value none is written out as well, though the reader takes a missing key to mean the
    // same.
    EXPECT_EQ(none.toJson()->value("recurrence").toString(), QStringLiteral("none"));

    // An event without a date has no stored form.
    EXPECT_FALSE((CountdownEvent {id, QStringLiteral("x"), QDateTime(), CountdownRecurrence::none}.toJson()));
}

TEST_F(CountdownEventTest, DecodesOneStoredElement)
{
    const QString id = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    // Title and date are required. Id and recurrence may be missing, but a wrong value in either
    // rejects the element; a null recurrence counts as missing. Unreadable rows carry {} as
    // recurrence, which is not looked at.
    const struct {
        const char* name;
        const char* json;
        bool readable;
        CountdownRecurrence recurrence;
        bool keepsId;
    } cases[] = {
        {"complete", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"A","date":10,"recurrence":"weekly"})",
            true, CountdownRecurrence::weekly, true},
        {"lower-case id", R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","title":"A","date":10})", true,
            CountdownRecurrence::none, true},
        {"no recurrence means none", R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"A","date":10})", true,
            CountdownRecurrence::none, true},
        {"null recurrence means none", R"({"title":"A","date":10,"recurrence":null})", true, CountdownRecurrence::none,
            false},
        {"no id gets a fresh one", R"({"title":"A","date":10.5,"recurrence":"monthly"})", true,
            CountdownRecurrence::monthly, false},
        {"unknown recurrence", R"({"title":"A","date":10,"recurrence":"daily"})", false, {}, false},
        {"recurrence in the wrong case", R"({"title":"A","date":10,"recurrence":"Weekly"})", false, {}, false},
        {"recurrence not a string", R"({"title":"A","date":10,"recurrence":1})", false, {}, false},
        {"no title", R"({"date":10})", false, {}, false},
        {"title not a string", R"({"title":5,"date":10})", false, {}, false},
        {"no date", R"({"title":"A"})", false, {}, false},
        {"date as text", R"({"title":"A","date":"10"})", false, {}, false},
        {"date out of range", R"({"title":"A","date":1e300})", false, {}, false},
        {"id that is no UUID", R"({"id":"nope","title":"A","date":10})", false, {}, false},
        {"id not a string", R"({"id":7,"title":"A","date":10})", false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject object = QJsonDocument::fromJson(c.json).object();
        // Catches a typing error in the table: broken JSON would give an empty object, and the
        // rows meant to be unreadable would then pass for the wrong reason.
        ASSERT_FALSE(object.isEmpty());
        const auto event = CountdownEvent::fromJson(object);
        ASSERT_EQ(event.has_value(), c.readable);
        if (!event)
            continue;
        EXPECT_EQ(event->title, QStringLiteral("A"));
        EXPECT_EQ(event->recurrence, c.recurrence);
        EXPECT_FALSE(event->id.isNull());
        // The lower-case row is compared with the upper-case text too, so the case of a stored id
        // makes no difference. A generated id cannot be known ahead and is just checked not to be
        // null.
        if (c.keepsId) {
            EXPECT_EQ(DateCoding::uuidString(event->id), id);
        }
        EXPECT_EQ(event->date, DateCoding::fromReferenceSeconds(object.value("date").toDouble()));
    }
    EXPECT_FALSE(CountdownEvent::fromJson(QJsonValue(QStringLiteral("A"))));
    EXPECT_FALSE(CountdownEvent::fromJson(QJsonValue(QJsonArray())));

    // Elements without an id are told apart.
    const QJsonObject noId = QJsonDocument::fromJson(R"({"title":"A","date":10})").object();
    // Two reads of one element give two ids, so a caller that wants a lasting id must keep the one
    // from its first read.
    EXPECT_NE(CountdownEvent::fromJson(noId)->id, CountdownEvent::fromJson(noId)->id);
}

TEST_F(CountdownEventTest, EqualityAndHashCoverEveryField)
{
    const CountdownEvent base {
        QUuid::createUuid(), QStringLiteral("A"), at("2024-05-01T09:00:00"), CountdownRecurrence::weekly};
    CountdownEvent sameInstantOtherZone = base;
    // Equality goes by the instant and not by the zone, and the hash has to agree or a set would
    // hold both.
    sameInstantOtherZone.date = base.date.toUTC();
    EXPECT_EQ(base, sameInstantOtherZone);
    EXPECT_EQ(qHash(base), qHash(sameInstantOtherZone));

    CountdownEvent otherId = base, otherTitle = base, otherDate = base, otherRecurrence = base;
    otherId.id = QUuid::createUuid();
    otherTitle.title = QStringLiteral("B");
    otherDate.date = base.date.addSecs(1);
    otherRecurrence.recurrence = CountdownRecurrence::monthly;
    for (const CountdownEvent& other : {otherId, otherTitle, otherDate, otherRecurrence})
        EXPECT_NE(base, other);
}

} // namespace
