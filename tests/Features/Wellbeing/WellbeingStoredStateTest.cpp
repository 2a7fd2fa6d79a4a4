/*
 * Checks how the wellbeing stores read, keep and rewrite what the defaults hold, with the weight
 * on damaged records. Most tests write a raw record under a row's key, call make() to load it, and
 * compare the getters, the logged warnings and the record after the next save. The record has to
 * be in place before make(), because the rig's constructor has already built the stores once from
 * what was there. A LogCapture is likewise opened before make(), so that it sees the warnings of
 * the load.
 */
#include "Core/DateCoding.h"
#include "Features/Wellbeing/WBDay.h"
#include "WellbeingRig.h"
#include "support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray json(const char* text)
{
    return QByteArray(text);
}

// A missing or unparsable record comes back as an empty object, and toArray() on that is an empty
// array, so the size and key checks of the callers fail cleanly instead of reading past an end.
QJsonValue stored(const Defaults& defaults, const QString& key)
{
    const QJsonDocument document = QJsonDocument::fromJson(defaults.dataValue(key).value_or(QByteArray()));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

// Two halves: the getters over defaults nobody wrote to, then three values that a careless "is it
// set?" test would take for missing or out of range.
TEST(WellbeingSettings, AnEmptyDomainReadsEveryDefaultAndStoredFalseOrZeroWins)
{
    WellbeingRig rig;
    const WellbeingSettings& s = *rig.settings;
    EXPECT_TRUE(s.calmWallpaperWhileFocusing());
    EXPECT_EQ(s.customFocusMinutes(), 15);
    EXPECT_TRUE(s.focusSound());
    EXPECT_TRUE(s.breaksEnabled());
    EXPECT_EQ(s.breakIntervalMinutes(), 20);
    EXPECT_EQ(s.waterGoalGlasses(), 8);
    EXPECT_EQ(s.glassML(), 250);
    EXPECT_EQ(s.glassOz(), 8);
    EXPECT_TRUE(s.waterInGlasses());
    EXPECT_TRUE(s.waterReminders());
    EXPECT_EQ(s.waterEveryMinutes(), 60);
    EXPECT_EQ(s.wakeStartMinutes(), 540);
    EXPECT_EQ(s.wakeEndMinutes(), 1260);
    EXPECT_TRUE(s.appLimits().isEmpty());
    EXPECT_FALSE(s.bedtimeEnabled());
    EXPECT_EQ(s.bedtimeMinutes(), 1380);
    EXPECT_TRUE(s.showLineOnDesktop());
    EXPECT_FALSE(s.breatheChime());

    rig.settings->setWaterReminders(false);
    rig.settings->setBreakIntervalMinutes(5);
    rig.settings->setWaterGoalGlasses(0);
    // Built again so that the getters answer from the stored values and not from what the setters
    // left in memory.
    rig.make();
    EXPECT_FALSE(rig.settings->waterReminders()) << "a stored false is not the default";
    EXPECT_EQ(rig.settings->breakIntervalMinutes(), 5) << "the settings clamp nothing";
    EXPECT_EQ(rig.settings->waterGoalGlasses(), 0);
    EXPECT_EQ(rig.defaults.boolValue(WellbeingSettings::waterRemindersRow.key), false);
    // Nobody set this row, so its key is still absent: neither reading a default nor saving other
    // settings writes it.
    EXPECT_EQ(rig.defaults.intValue(WellbeingSettings::waterInGlassesRow.key), std::nullopt);
}

// Each row is given a type it does not hold, text for a switch and a switch for a number. Nothing
// is converted: "no" does not turn breaks off, and true does not become minute 1.
TEST(WellbeingSettings, AValueOfAnotherTypeReadsAsTheDefault)
{
    WellbeingRig rig;
    rig.defaults.setString(WellbeingSettings::breaksRow.key, QStringLiteral("no"));
    rig.defaults.setBool(WellbeingSettings::bedtimeMinutesRow.key, true);
    rig.make();
    EXPECT_TRUE(rig.settings->breaksEnabled());
    EXPECT_EQ(rig.settings->bedtimeMinutes(), 1380);
}

// A setting written by its row alone, as a control of a setting without a
// setter of its own does: the getter follows and the change is announced,
// the calm-wallpaper switch with its own signal too.
TEST(WellbeingSettings, ARowWrittenByItselfIsHeldAndAnnounced)
{
    WellbeingRig rig;
    rig.make();
    // The reference and both connections belong to this one settings object. A make() further down
    // would destroy it and leave them without effect or dangling.
    WellbeingSettings& settings = *rig.settings;
    int changes = 0;
    int calmChanges = 0;
    QObject::connect(&settings, &WellbeingSettings::changed, [&changes] { ++changes; });
    QObject::connect(&settings, &WellbeingSettings::calmWallpaperChanged, [&calmChanges] { ++calmChanges; });

    settings.setValue(WellbeingSettings::table().waterEveryRow, qint64(45));
    EXPECT_EQ(settings.waterEveryMinutes(), 45);
    EXPECT_EQ(settings.value(WellbeingSettings::table().waterEveryRow), 45);
    EXPECT_EQ(rig.defaults.intValue(WellbeingSettings::waterEveryRow.key), 45);
    settings.setValue(WellbeingSettings::table().calmWallpaperRow, false);
    EXPECT_FALSE(settings.calmWallpaperWhileFocusing());
    // Both writes raise changed, and only the second also raises calmWallpaperChanged, hence 2 and
    // 1.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(calmChanges, 1);
}

TEST(WellbeingSettings, OneDamagedAppLimitCostsNeitherTheOthersNorItself)
{
    WellbeingRig rig;
    // The middle entry has no minutes. It must cost one warning and its own place in the list,
    // while the entries on both sides of it still load.
    rig.defaults.setData(WellbeingSettings::appLimitsRow.key,
        json(R"([{"bundleID":"org.gnome.Epiphany","name":"Web","minutes":60},)"
             R"({"bundleID":"broken","name":"No minutes"},)"
             R"({"bundleID":"org.telegram.desktop","name":"Telegram","minutes":30}])"));
    LogCapture log;
    rig.make();
    EXPECT_EQ(rig.settings->appLimits(),
        (QList<AppLimit> {{"org.gnome.Epiphany", "Web", 60}, {"org.telegram.desktop", "Telegram", 30}}));
    ASSERT_EQ(log.warnings().size(), 1);

    // Editing the list keeps the unreadable entry in the stored record.
    rig.settings->setAppLimits({{"org.gnome.Epiphany", "Web", 90}});
    // The save holds the new list first and the unreadable entry after it. Telegram is gone
    // because the new list leaves it out, which a user's edit may do; "broken" was never shown to
    // the caller, so its absence from the list does not mean it was removed.
    const QJsonArray written = stored(rig.defaults, WellbeingSettings::appLimitsRow.key).toArray();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].toObject().value(QStringLiteral("minutes")).toInt(), 90);
    EXPECT_EQ(written[1].toObject().value(QStringLiteral("bundleID")).toString(), QStringLiteral("broken"));
    // The kept entry is skipped again at the next load and does not leak into the limits.
    rig.make();
    EXPECT_EQ(rig.settings->appLimits(), (QList<AppLimit> {{"org.gnome.Epiphany", "Web", 90}}));
}

TEST(WellbeingSettings, AnUnreadableRecordIsCopiedAsideBeforeItIsWrittenOver)
{
    WellbeingRig rig;
    rig.defaults.setData(WellbeingSettings::appLimitsRow.key, json("{not json"));
    LogCapture log;
    rig.make();
    EXPECT_TRUE(rig.settings->appLimits().isEmpty());
    // This save replaces the unreadable text under the main key, so the set-aside row is the one
    // place left that holds the original bytes.
    rig.settings->setAppLimits({{"a", "A", 15}});
    EXPECT_EQ(rig.defaults.dataValue(WBStore::setAsideRow(WellbeingSettings::appLimitsRow).key), json("{not json"));
    EXPECT_EQ(log.warnings().size(), 1);
}

// Here the record can be read as such but is not a list: once JSON with an object on top, once a
// string where the row holds data. Text has no bytes of its own to copy, so its UTF-8 form is
// expected in the set-aside row.
TEST(WellbeingSettings, ARecordOfTheWrongShapeOrTypeIsCopiedAsideAsItIsHeld)
{
    struct Case {
        const char* name;
        std::function<void(Defaults&, const QString&)> write;
        QByteArray aside;
    };
    const Case cases[] = {
        {"an object where a list belongs",
            [](Defaults& d, const QString& key) { d.setData(key, json(R"({"minutes":60})")); },
            json(R"({"minutes":60})")},
        {"text instead of data",
            [](Defaults& d, const QString& key) { d.setString(key, QStringLiteral("Web \u00B7 60")); },
            QStringLiteral("Web \u00B7 60").toUtf8()},
    };
    const QString key = WellbeingSettings::appLimitsRow.key;
    const QString asideKey = WBStore::setAsideRow(WellbeingSettings::appLimitsRow).key;
    for (const Case& c : cases) {
        WellbeingRig rig;
        c.write(rig.defaults, key);
        LogCapture log;
        rig.make();
        EXPECT_TRUE(rig.settings->appLimits().isEmpty()) << c.name;
        rig.settings->setAppLimits({{"a", "A", 15}});
        EXPECT_EQ(rig.defaults.dataValue(asideKey), c.aside) << c.name;
        // The save turns the key back into data, also where it held text before.
        EXPECT_EQ(rig.defaults.type(key), Defaults::Type::Data) << c.name;
        EXPECT_EQ(log.warnings().size(), 1) << c.name;

        // A later unreadable record does not replace the first copy.
        rig.defaults.setString(key, QStringLiteral("later"));
        rig.make();
        EXPECT_EQ(rig.defaults.dataValue(asideKey), c.aside) << c.name;
    }
}

// Four days, each a different case: 03-01 is whole, 03-02 has mood 7, which does not load, 03-03
// has a line without a mood, which is valid, and 2025-01-01 is whole but old.
TEST(MoodLog, ADamagedDayIsSkippedTheOthersReadAndItSurvivesTheNextSave)
{
    WellbeingRig rig; // 2026-03-04
    const double updated = DateCoding::toReferenceSeconds(QDateTime(QDate(2026, 3, 3), QTime(20, 0)));
    // The single arg() fills all four %1 places, so the days differ in their content and not in
    // their time.
    rig.defaults.setData(MoodLog::logRow.key,
        QStringLiteral(R"({"2026-03-01":{"mood":4,"updated":%1},"2026-03-02":{"mood":7,"updated":%1},)"
                       R"("2026-03-03":{"line":"Tea","updated":%1},"2025-01-01":{"mood":2,"updated":%1}})")
            .arg(updated)
            .toUtf8());
    LogCapture log;
    rig.make();
    EXPECT_EQ(rig.mood->entries().keys(), (QStringList {"2025-01-01", "2026-03-01", "2026-03-03"}))
        << "old entries are pruned at a save, not at load";
    EXPECT_EQ(rig.mood->entries().value("2026-03-01").mood, MoodLevel::good);
    EXPECT_EQ(rig.mood->entries().value("2026-03-03").line, QStringLiteral("Tea"));
    EXPECT_EQ(log.warnings().size(), 1);

    // The save this causes adds today's key, prunes old days and writes the skipped day back, all
    // of which the key list below checks at once.
    rig.mood->setMood(MoodLevel::great);
    const QJsonObject written = stored(rig.defaults, MoodLog::logRow.key).toObject();
    EXPECT_EQ(written.keys(), (QStringList {"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04"}))
        << "the damaged day is written back untouched; the day 427 days ago is pruned";
    EXPECT_EQ(written.value("2026-03-02").toObject().value("mood").toInt(), 7);
    // The levels are stored as numbers: great is 5 here, as good was read from 4 above.
    EXPECT_EQ(written.value("2026-03-04").toObject().value("mood").toInt(), 5);
}

TEST(WaterLog, WrittenReadBackAndADamagedDayKeptAside)
{
    WellbeingRig rig;
    // Only a whole number counts as a day's glasses. The text "lots" and the fraction 2.5 are both
    // skipped, and 2.5 is not rounded to 2 or 3.
    rig.defaults.setData(WaterLog::logRow.key, json(R"({"2026-03-02":3,"2026-03-03":"lots","2026-03-01":2.5})"));
    LogCapture log;
    rig.make();
    EXPECT_EQ(rig.water->days(), (QMap<QString, int> {{"2026-03-02", 3}}));
    // Logging saves the whole log, skipped days included. The second make() therefore meets the
    // same two bad days again, which gives the second warning counted at the end.
    rig.water->logGlass();
    rig.make();
    EXPECT_EQ(rig.water->days(), (QMap<QString, int> {{"2026-03-02", 3}, {"2026-03-04", 1}}));
    EXPECT_EQ(rig.water->lastLogged(), rig.clock.now());
    const QJsonObject written = stored(rig.defaults, WaterLog::logRow.key).toObject();
    EXPECT_EQ(written.value("2026-03-03").toString(), QStringLiteral("lots"));
    EXPECT_EQ(written.value("2026-03-01").toDouble(), 2.5);
    EXPECT_EQ(log.warnings().size(), 2) << "one line per load that skipped entries";
}

// Reads the stored time in each form it may have, then checks the form the store itself writes.
// Zero, negative numbers and text all mean that no glass was logged.
TEST(WaterLog, TheLastGlassIsStoredAsSecondsSince1970)
{
    const QDateTime at(QDate(2026, 3, 3), QTime(18, 15, 30));
    const double seconds = double(at.toMSecsSinceEpoch()) / 1000.0;
    struct Case {
        const char* name;
        std::function<void(Defaults&, const QString&)> write;
        std::optional<QDateTime> lastLogged;
    };
    const Case cases[] = {
        {"nothing stored", [](Defaults&, const QString&) {}, std::nullopt},
        {"a double", [&](Defaults& d, const QString& key) { d.setDouble(key, seconds + 0.25); }, at.addMSecs(250)},
        {"a whole number", [&](Defaults& d, const QString& key) { d.setInt(key, qint64(seconds)); }, at},
        {"zero", [](Defaults& d, const QString& key) { d.setDouble(key, 0); }, std::nullopt},
        {"before 1970", [](Defaults& d, const QString& key) { d.setDouble(key, -60); }, std::nullopt},
        {"text", [](Defaults& d, const QString& key) { d.setString(key, QStringLiteral("yesterday")); }, std::nullopt},
    };
    for (const Case& c : cases) {
        WellbeingRig rig;
        c.write(rig.defaults, WaterLog::lastLoggedRow.key);
        rig.make();
        EXPECT_EQ(rig.water->lastLogged(), c.lastLogged) << c.name;
    }

    WellbeingRig rig;
    rig.water->logGlass();
    EXPECT_EQ(rig.defaults.type(WaterLog::lastLoggedRow.key), Defaults::Type::Double);
    EXPECT_EQ(
        rig.defaults.numberValue(WaterLog::lastLoggedRow.key), double(rig.clock.now().toMSecsSinceEpoch()) / 1000.0);
}

// Follows one 25 minute session over two relaunches, the first while it is paused and the second
// after it has ended.
TEST(FocusSession, TheSessionAndTodaysTallySurviveARelaunch)
{
    WellbeingRig rig;
    rig.focus->start(25);
    rig.clock.advance(std::chrono::minutes(10));
    rig.focus->pause();
    rig.make();
    EXPECT_TRUE(rig.focus->isActive());
    EXPECT_TRUE(rig.focus->isPaused());
    // 25 minutes less the 10 that ran leaves 15, so 900 seconds come back from the stored record.
    EXPECT_DOUBLE_EQ(rig.focus->pausedRemaining(), 15 * 60);

    rig.focus->resume();
    // Exactly the rest of the session passes, which ends it and counts it.
    rig.clock.advance(std::chrono::minutes(15));
    EXPECT_EQ(rig.focus->todayTally().sessions, 1);
    rig.make();
    EXPECT_FALSE(rig.focus->isActive());
    // The tally holds the day, one session and 25 * 60 = 1500 seconds, so the time before and
    // after the pause is counted as one session.
    EXPECT_EQ(rig.focus->today(), (FocusSession::DayTally {"2026-03-04", 1, 1500}));
    // A finished session leaves no record behind, so a relaunch has nothing to pick up again.
    EXPECT_FALSE(rig.defaults.contains(FocusSession::sessionRow.key));
}

TEST(FocusSession, DamagedRecordsReadAsNoSession)
{
    // The third record has an end and fails on its duration, which is text. The last is valid JSON
    // with a list where an object belongs.
    const char* records[] = {
        R"({"duration":1500,"pausedRemaining":0,"paused":false})", // running without an end
        R"({"duration":1500,"pausedRemaining":0,"paused":true})", // paused with nothing left
        R"({"duration":"long","pausedRemaining":0,"paused":false,"endDate":800000000})",
        "[]",
    };
    for (const char* record : records) {
        WellbeingRig rig;
        rig.defaults.setData(FocusSession::sessionRow.key, json(record));
        rig.make();
        EXPECT_FALSE(rig.focus->isActive()) << record;
    }
}

// Day keys are what the water, mood and focus records are filed under, so they must name the local
// day even late in the evening. The number in front counts days back and crosses month and year
// ends.
TEST(WBDay, KeysFollowTheLocalCalendar)
{
    const QDateTime evening(QDate(2026, 12, 31), QTime(23, 30));
    EXPECT_EQ(WBDay::key(evening), QStringLiteral("2026-12-31"));
    EXPECT_EQ(WBDay::key(1, evening), QStringLiteral("2026-12-30"));
    EXPECT_EQ(WBDay::key(365, evening), QStringLiteral("2025-12-31"));
    EXPECT_EQ(WBDay::minutesOfDay(QDateTime(QDate(2026, 3, 4), QTime(0, 0))), 0);
    EXPECT_EQ(WBDay::minutesOfDay(QDateTime(QDate(2026, 3, 4), QTime(23, 59))), 1439);
    EXPECT_EQ(WBDay::clockString(QDateTime(QDate(2026, 3, 4), QTime(14, 5)), true), QStringLiteral("14:05"));

    // Counting 120 days back from 2026-03-04 gives 2025-11-04, so the first two days lie on either
    // side of the cut-off.
    const QMap<QString, int> days {{"2025-11-03", 1}, {"2025-11-04", 2}, {"2026-03-04", 3}};
    EXPECT_EQ(WBDay::prune(days, 120, QDateTime(QDate(2026, 3, 4), QTime(12, 0))).keys(),
        (QStringList {"2025-11-04", "2026-03-04"}))
        << "the cut-off day (120 days back) stays, the day before goes";
}
