/*
 * Runs the reminder engine, the water log, the wind-down curve and the meeting check against a
 * simulated clock. In most engine tests the rig is built, the engine started, settings changed,
 * and then active or idle samples are fed in, after which the toasts show what was posted. The
 * engine keeps separate clocks for breaks and water, and the tests pin down what advances, holds
 * or restarts them. Bedtime nudges take another path, through minuteTick with an explicit time.
 * Wind-down and meeting rules are checked by direct calls without an engine, mostly in tables that
 * sit on both sides of each limit.
 */
#include "Features/Wellbeing/MeetingWatch.h"
#include "Features/Wellbeing/WindDown.h"
#include "WellbeingRig.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <time.h>

using namespace std::chrono_literals;

namespace {

const QString kBreak = QStringLiteral("Look at something far away");
const QString kWater = QStringLiteral("A glass of water?");
const QString kBedtime = QStringLiteral("Time to wrap up");

// Runs a test in one time zone and puts the machine's back afterwards.
class ZoneScope
{
public:
    // The old value is read in the initialisers, before the body overwrites it. tzset() makes the
    // C library take up the new zone.
    explicit ZoneScope(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so m_had
        // decides between restoring and removing it.
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_saved;
};

// Only the break reminder, or only the water reminder, in play.
void onlyBreaks(WellbeingRig& rig)
{
    rig.settings->setWaterReminders(false);
}

void onlyWater(WellbeingRig& rig)
{
    rig.settings->setBreaksEnabled(false);
    // Without the widget or recent use the water reminder stays quiet, so switching breaks off
    // would not be enough to see it.
    rig.prefs.set(WidgetKind::water, WidgetPlacement::always);
}

// Seconds of 5-second active samples until the title is posted (at most limit).
int secondsUntil(WellbeingRig& rig, const QString& title, int limit = 4000)
{
    // The answer is a multiple of 5, since the title is looked for after each sample. If the limit
    // passes without the toast the result is -1, which fails a comparison with an expected time.
    for (int t = 5; t <= limit; t += 5) {
        rig.active(5);
        if (rig.toastTitles().contains(title))
            return t;
    }
    return -1;
}

AppUsage app(const char* id, const char* name, double seconds)
{
    return AppUsage {QString::fromUtf8(id), QString::fromUtf8(name), seconds, std::nullopt};
}

} // namespace

TEST(WellbeingEngine, RemindersComeAfterTheirActiveTimeWithTheirFloors)
{
    struct Case {
        const char* name;
        bool water;
        int minutes;
        int dueAfter;
    };
    // Intervals below the floor are raised when used: a stored 5 minutes gives a break after 600
    // s, and a stored 10 minutes gives water after 900 s.
    const Case cases[] = {
        {"break every 20 min", false, 20, 1200},
        {"break stored as 5 min: floor of 10", false, 5, 600},
        {"water every 60 min", true, 60, 3600},
        {"water stored as 10 min: floor of 15", true, 10, 900},
    };
    for (const Case& c : cases) {
        WellbeingRig rig;
        // The engine is started before the settings change, so the new interval has to take effect
        // while it runs.
        rig.engine->start(rig.state);
        if (c.water) {
            onlyWater(rig);
            rig.settings->setWaterEveryMinutes(c.minutes);
        } else {
            onlyBreaks(rig);
            rig.settings->setBreakIntervalMinutes(c.minutes);
        }
        EXPECT_EQ(secondsUntil(rig, c.water ? kWater : kBreak), c.dueAfter) << c.name;
        EXPECT_EQ(rig.pet.latest()->cue, c.water ? PetCues::Cue::drinkWater : PetCues::Cue::stretchBreak) << c.name;
        // One toast in total also shows that the reminder that was switched off stayed silent.
        EXPECT_EQ(rig.toasts.size(), 1) << c.name;
    }
}

TEST(WellbeingEngine, HeldRemindersComeAtTheFirstTickAfterTheHold)
{
    struct Case {
        const char* name;
        std::function<void(WellbeingRig&, bool)> hold;
    };
    const QRect screen(0, 0, 1920, 1080);
    const Case cases[] = {
        {"focus session", [](WellbeingRig& r, bool on) { on ? r.focus->start(25) : r.focus->stop(); }},
        {"breathing", [](WellbeingRig& r, bool on) { r.breathing = on; }},
        {"meeting", [](WellbeingRig& r, bool on) { r.busy = on; }},
        {"do not disturb", [](WellbeingRig& r, bool on) { r.state.setFocus(on ? FocusState::on : FocusState::off); }},
        {"fullscreen window",
            [screen](WellbeingRig& r, bool on) {
                // A fullscreen window puts its rectangle in both lists. The maximized case further
                // down passes just the first list and holds nothing back.
                r.coverage.setWindows(
                    on ? QList<QRect> {screen} : QList<QRect> {}, on ? QList<QRect> {screen} : QList<QRect> {});
            }},
    };
    for (const Case& c : cases) {
        WellbeingRig rig;
        rig.engine->start(rig.state);
        onlyBreaks(rig);
        c.hold(rig, true);
        // The default break is due after 1200 s, so 1300 s puts the due moment inside the hold.
        // The reminder has to be kept rather than dropped.
        rig.active(1300);
        EXPECT_TRUE(rig.toasts.isEmpty()) << c.name;
        c.hold(rig, false);
        rig.active(65); // the meeting answer is kept for 60 s
        EXPECT_EQ(rig.toastTitles(), QStringList {kBreak}) << c.name;
    }
}

TEST(WellbeingEngine, AMaximizedWindowHoldsNothing)
{
    WellbeingRig rig;
    rig.engine->start(rig.state);
    onlyBreaks(rig);
    rig.coverage.setWindows({QRect(0, 0, 1920, 1080)});
    // The window fills the same rectangle as in the fullscreen case, yet the break arrives at its
    // normal 1200 s.
    EXPECT_EQ(secondsUntil(rig, kBreak), 1200);
}

TEST(WellbeingEngine, BreakAndWaterNeverComeWithin180SecondsOfEachOther)
{
    WellbeingRig rig;
    rig.engine->start(rig.state);
    rig.prefs.set(WidgetKind::water, WidgetPlacement::always);
    // With 20 minutes for water too, both reminders fall due at 1200 s and the break goes first.
    // Water is still held back after 175 s more and comes at 180 s, so the spacing limit is
    // inclusive.
    rig.settings->setWaterEveryMinutes(20);
    rig.active(1200);
    EXPECT_EQ(rig.toastTitles(), QStringList {kBreak});
    rig.active(175);
    EXPECT_EQ(rig.toastTitles(), QStringList {kBreak});
    rig.active(5);
    EXPECT_EQ(rig.toastTitles(), (QStringList {kBreak, kWater}));
}

TEST(WellbeingEngine, GapsBetweenSamples)
{
    struct Case {
        int gap;
        double breakClock;
        double waterClock;
    };
    // 100 s counted before the gap; only gaps under 30 s count.
    const Case cases[] = {{25, 125, 125}, {30, 100, 100}, {300, 100, 100}, {301, 0, 100}};
    for (const Case& c : cases) {
        WellbeingRig rig;
        rig.engine->start(rig.state);
        rig.active(100);
        rig.clock.advance(std::chrono::seconds(c.gap));
        // A single tick after the clock has moved makes the whole gap one sample interval.
        rig.engine->tick(ActivitySummary {});
        EXPECT_DOUBLE_EQ(rig.engine->activeSinceBreak(), c.breakClock) << c.gap;
        EXPECT_DOUBLE_EQ(rig.engine->activeSinceWater(), c.waterClock) << c.gap;
    }
}

TEST(WellbeingEngine, FiveMinutesIdleRestartTheBreakClockOnly)
{
    WellbeingRig rig;
    rig.engine->start(rig.state);
    rig.active(600);
    // The 295 idle seconds leave the break clock at 600, and the next 5 bring the idle time to 300
    // and reset it. The water clock neither counts idle time nor restarts, so it stays at 600.
    rig.active(295, true);
    EXPECT_DOUBLE_EQ(rig.engine->activeSinceBreak(), 600);
    rig.active(5, true);
    EXPECT_DOUBLE_EQ(rig.engine->activeSinceBreak(), 0);
    EXPECT_DOUBLE_EQ(rig.engine->activeSinceWater(), 600);
}

TEST(WellbeingEngine, WaterFollowsWakingHoursTheGoalAndTheLastGlass)
{
    struct Case {
        const char* name;
        QTime at;
        int wakeStart;
        int wakeEnd;
        int glassesBefore; // logged 15 minutes before the reminder falls due
        bool toast;
    };
    // Waking hours are minutes after midnight, 540 being 09:00 and 1260 being 21:00. The reminder
    // falls due 15 minutes after the start time of the case, so the edge cases start 900 s early
    // to land exactly on the limit. The start counts as waking time and the end does not.
    const Case cases[] = {
        {"inside waking hours", QTime(10, 0), 540, 1260, 0, true},
        {"at the end of waking hours", QTime(21, 0).addSecs(-900), 540, 1260, 0, false},
        {"at the start of waking hours", QTime(9, 0).addSecs(-900), 540, 1260, 0, true},
        {"start after end", QTime(12, 0), 1260, 540, 0, false},
        {"a glass 15 minutes before", QTime(10, 0), 540, 1260, 1, false},
        {"goal met", QTime(10, 0), 540, 1260, 8, false},
    };
    for (const Case& c : cases) {
        // A new rig per case gives an empty water log and a clock set to the start time of that
        // case.
        WellbeingRig rig(QDateTime(QDate(2026, 3, 4), c.at));
        rig.engine->start(rig.state);
        onlyWater(rig);
        rig.settings->setWaterEveryMinutes(15);
        rig.settings->setWakeStartMinutes(c.wakeStart);
        rig.settings->setWakeEndMinutes(c.wakeEnd);
        for (int i = 0; i < c.glassesBefore; ++i)
            rig.water->logGlass();
        rig.toasts.clear();
        rig.active(900);
        EXPECT_EQ(rig.toastTitles().contains(kWater), c.toast) << c.name;
        if (c.glassesBefore == 1) {
            // The first due moment was skipped because the glass was then 15 minutes old. Another
            // 900 s takes it past the 20 minutes that are needed.
            rig.active(900);
            EXPECT_TRUE(rig.toastTitles().contains(kWater)) << c.name << ": due again once the glass is 20 min old";
        }
    }
}

TEST(WellbeingEngine, WaterWithoutTheWidgetOrRecentUseStaysQuiet)
{
    WellbeingRig rig;
    rig.engine->start(rig.state);
    rig.settings->setBreaksEnabled(false);
    rig.settings->setWaterEveryMinutes(15);
    rig.active(1800);
    EXPECT_TRUE(rig.toasts.isEmpty());
    // After 1800 active seconds a value under 900 means that the clock restarted although nothing
    // was posted. Silent time is therefore not saved up for a reminder that would fire as soon as
    // water comes into use.
    EXPECT_LT(rig.engine->activeSinceWater(), 900);
}

TEST(WaterLog, TheGoalToastComesOnceAtTheGlassThatMeetsIt)
{
    WellbeingRig rig;
    // The goal is 8 glasses, so the count goes from 0 to 1 at the eighth glass. The ninth glass
    // shows that going past the goal does not celebrate again.
    for (int glass = 1; glass <= 9; ++glass) {
        rig.water->logGlass();
        EXPECT_EQ(rig.toasts.size(), glass >= 8 ? 1 : 0) << glass;
    }
    EXPECT_EQ(rig.toasts.first().title, QStringLiteral("Water goal met"));
    EXPECT_EQ(rig.toasts.first().detail, QStringLiteral("Nicely done today."));
    EXPECT_EQ(rig.pet.latest()->cue, PetCues::Cue::celebrate);

    // The next day needs its own 8 glasses. Meeting the goal again posts a new toast, and its
    // detail now counts both days.
    rig.clock.advance(24h);
    rig.toasts.clear();
    for (int glass = 1; glass <= 8; ++glass)
        rig.water->logGlass();
    EXPECT_EQ(rig.toasts.first().detail, QStringLiteral("2 days in a row. Lovely."));
    EXPECT_EQ(rig.water->progressText(), QStringLiteral("8 of 8 glasses"));
}

TEST(WaterLog, ProgressTextsInEveryUnit)
{
    struct Case {
        bool glasses;
        UnitSystem units;
        int goal;
        QString text;
    };
    // A goal of 0 is treated as 1. A metric glass is 250 ml: 8 make 2 L and 6 make 1.5 L, while 7
    // stay at 1750 ml because litres would need two decimals, and 3 stay in millilitres below one
    // litre. An imperial glass is 8 oz, so 8 make 64 oz.
    const Case cases[] = {
        {true, UnitSystem::metric, 1, "0 of 1 glass"},
        {true, UnitSystem::metric, 0, "0 of 1 glass"},
        {false, UnitSystem::metric, 8, "0 ml of 2 L"},
        {false, UnitSystem::metric, 6, "0 ml of 1.5 L"},
        {false, UnitSystem::metric, 7, "0 ml of 1750 ml"},
        {false, UnitSystem::metric, 3, "0 ml of 750 ml"},
        {false, UnitSystem::imperial, 8, "0 of 64 oz"},
    };
    for (const Case& c : cases) {
        WellbeingRig rig;
        rig.settings->setWaterInGlasses(c.glasses);
        rig.settings->setWaterGoalGlasses(c.goal);
        rig.prefs.setUnitSystem(c.units);
        EXPECT_EQ(rig.water->progressText(), c.text);
    }
}

TEST(WellbeingEngine, AppLimitsAlertOnceNearAndOnceOverPerDay)
{
    struct Case {
        const char* name;
        QList<double> minutesUsed; // one check per value
        QStringList details;
    };
    const QString near = QStringLiteral("A gentle heads-up, you're close to today's limit.");
    const QString over = QStringLiteral("That's the limit you set for today. Your call from here.");
    // The limit is 60 minutes, so 85 % is 51 minutes. In the third case 55 and 70 repeat nothing,
    // since near was reported at 51 and over at 60. In the last case 75 goes straight to over, and
    // falling back to 51 must not bring a late near alert.
    const Case cases[] = {
        {"below 85 %", {50}, {}},
        {"exactly 85 %", {51}, {near}},
        {"near then over", {51, 55, 60, 70}, {near, over}},
        {"over at first sight", {75, 51}, {over}},
    };
    for (const Case& c : cases) {
        WellbeingRig rig;
        rig.engine->start(rig.state);
        rig.settings->setBreaksEnabled(false);
        rig.settings->setWaterReminders(false);
        // The second limit belongs to an app that never appears in the usage list, so it must not
        // alert.
        rig.settings->setAppLimits({{"org.gnome.Epiphany", "Web", 60}, {"unused.app", "Unused", 1}});
        for (const double minutes : c.minutesUsed) {
            // The usage entry has an empty name on purpose, which forces the title to come from
            // the name stored with the limit.
            rig.state.setRankedApps({app("org.gnome.Epiphany", "", minutes * 60)});
            rig.active(5);
        }
        QStringList details;
        for (const NotchToastItem& item : rig.toasts) {
            details.append(item.detail.value_or(QString()));
            EXPECT_TRUE(item.title.startsWith(QStringLiteral("Web: "))) << c.name << ": the stored name stands in";
        }
        EXPECT_EQ(details, c.details) << c.name;
    }
}

TEST(WellbeingEngine, LimitAlertsSurviveARelaunchAndResetOnANewDay)
{
    // Two minutes before midnight leaves room for the relaunch check on the same day, and the 3
    // minutes added later cross into the next one.
    WellbeingRig rig(QDateTime(QDate(2026, 3, 4), QTime(23, 58)));
    rig.engine->start(rig.state);
    rig.settings->setAppLimits({{"a.app", "A", 60}});
    rig.state.setRankedApps({app("a.app", "A", 3600)});
    rig.active(5);
    ASSERT_EQ(rig.toasts.size(), 1);
    // make() plays the relaunch here, and the engine needs start() again afterwards. An alert
    // record held just in memory would be lost at this step and post a second toast.
    rig.make();
    rig.engine->start(rig.state);
    rig.active(5);
    EXPECT_EQ(rig.toasts.size(), 1) << "today's alerts are remembered";
    rig.clock.advance(3min);
    // The state carries its own time, so it has to be moved along with the clock for the date
    // change to reach it.
    rig.state.setNow(rig.clock.now());
    rig.active(10); // the first sample after the pause only measures the gap
    EXPECT_EQ(rig.toasts.size(), 2) << "a new day alerts again";
}

TEST(WellbeingEngine, LimitAlertsWaitForDoNotDisturbToEnd)
{
    WellbeingRig rig;
    rig.engine->start(rig.state);
    rig.settings->setAppLimits({{"a.app", "A", 60}});
    rig.state.setFocus(FocusState::on);
    rig.state.setRankedApps({app("a.app", "A", 3600)});
    // The limit is already reached here, but the held alert must not be marked as given. Otherwise
    // the sample after the hold would post nothing.
    rig.active(30);
    EXPECT_TRUE(rig.toasts.isEmpty());
    rig.state.setFocus(FocusState::off);
    rig.active(5);
    EXPECT_EQ(rig.toasts.size(), 1);
}

TEST(WellbeingEngine, BedtimeNudgeOncePerBedtime)
{
    struct Case {
        const char* name;
        QDateTime now;
        int bedtime;
        std::optional<QString> detail;
        QString storedDay;
    };
    const QDate day(2026, 3, 4);
    // From 60 minutes before bedtime the nudge may come. 50 minutes reads as an hour, 30 as 30
    // min, and the last 30 seconds round up to 1 min instead of down to 0. A bedtime of 30 is
    // 00:30, so at 23:45 it is 45 minutes away, and the day stored is the one the bedtime falls
    // on, 5 March, not the current date.
    const Case cases[] = {
        {"50 minutes before", QDateTime(day, QTime(22, 10)), 1380, "Bedtime's in an hour. No rush, just a nudge.",
            "2026-03-04"},
        {"30 minutes before", QDateTime(day, QTime(22, 30)), 1380, "Bedtime's in 30 min. No rush, just a nudge.",
            "2026-03-04"},
        {"in the last minute", QDateTime(day, QTime(22, 59, 30)), 1380, "Bedtime's in 1 min. No rush, just a nudge.",
            "2026-03-04"},
        {"after bedtime", QDateTime(day, QTime(23, 1)), 1380, std::nullopt, ""},
        {"more than an hour before", QDateTime(day, QTime(21, 59)), 1380, std::nullopt, ""},
        {"bedtime past midnight", QDateTime(day, QTime(23, 45)), 30, "Bedtime's in 45 min. No rush, just a nudge.",
            "2026-03-05"},
    };
    for (const Case& c : cases) {
        WellbeingRig rig(c.now);
        rig.settings->setBedtimeEnabled(true);
        rig.settings->setBedtimeMinutes(c.bedtime);
        rig.engine->minuteTick(c.now);
        // The second tick 20 s later is still before the same bedtime, so without the stored day
        // it would post the nudge again.
        rig.engine->minuteTick(c.now.addSecs(20));
        ASSERT_EQ(rig.toasts.size(), c.detail ? 1 : 0) << c.name;
        if (c.detail) {
            EXPECT_EQ(rig.toasts.first().detail, *c.detail) << c.name;
        }
        EXPECT_EQ(rig.defaults.stringValue(WellbeingEngine::bedtimeToastRow.key).value_or(QString()), c.storedDay)
            << c.name;
        // After the rebuild just the stored row can tell the engine that this bedtime was already
        // announced.
        rig.make();
        rig.engine->minuteTick(c.now.addSecs(40));
        EXPECT_EQ(rig.toasts.size(), c.detail ? 1 : 0) << c.name << ": a second launch shows none";
    }
}

TEST(WellbeingEngine, BedtimeIsTheLocalTimeOnDaylightSavingDays)
{
    // Declared before any date so that the local times below are resolved in Berlin, and destroyed
    // after them.
    const ZoneScope zone("Europe/Berlin");
    struct Case {
        const char* name;
        QDateTime now;
        QString detail;
    };
    // Counting 1380 elapsed minutes from midnight would give 00:00 the next day in spring and
    // 22:00 in autumn. The expected bedtime is 23:00 by the wall clock on both days.
    const Case cases[] = {
        {"spring: the day has 23 hours", QDateTime(QDate(2026, 3, 29), QTime(22, 30)),
            "Bedtime's in 30 min. No rush, just a nudge."},
        {"autumn: the day has 25 hours", QDateTime(QDate(2026, 10, 25), QTime(22, 10)),
            "Bedtime's in an hour. No rush, just a nudge."},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> bed = WindDown::bedtime(c.now, 1380);
        ASSERT_TRUE(bed) << c.name;
        EXPECT_EQ(bed->time(), QTime(23, 0)) << c.name;
        EXPECT_EQ(bed->date(), c.now.date()) << c.name;
        WellbeingRig rig(c.now);
        // The bedtime itself is left at its default, which has to be 23:00 for the expected texts
        // to hold.
        rig.settings->setBedtimeEnabled(true);
        rig.engine->minuteTick(c.now);
        ASSERT_EQ(rig.toasts.size(), 1) << c.name;
        EXPECT_EQ(rig.toasts.first().detail, c.detail) << c.name;
    }
    EXPECT_DOUBLE_EQ(WindDown::progress(QDateTime(QDate(2026, 3, 29), QTime(22, 30)), true, 1380), 0.5);
    EXPECT_DOUBLE_EQ(WindDown::progress(QDateTime(QDate(2026, 10, 25), QTime(22, 30)), true, 1380), 0.5);
    // A bedtime the spring change skips falls on the first minute after it.
    EXPECT_EQ(WindDown::bedtime(QDateTime(QDate(2026, 3, 29), QTime(1, 50)), 150)->time(), QTime(3, 0));
}

TEST(WindDown, ProgressOverTheWindow)
{
    struct Case {
        QDateTime at;
        int bedtime;
        double progress;
    };
    const QDate day(2026, 3, 4);
    // Progress rises during the hour before bedtime, stays at 1 for five hours after it and then
    // drops to 0, so 23:00 holds until 03:59 and 00:30 until 05:29. The rise is eased, not linear:
    // at 23:45 with bedtime 00:30 a quarter of the hour has passed, and 0.25 * 0.25 * (3 - 2 *
    // 0.25) is 0.15625. Halfway, the eased and the linear value are both 0.5.
    const Case cases[] = {
        {QDateTime(day, QTime(21, 59)), 1380, 0},
        {QDateTime(day, QTime(22, 30)), 1380, 0.5},
        {QDateTime(day, QTime(23, 0)), 1380, 1},
        {QDateTime(day.addDays(1), QTime(3, 59)), 1380, 1},
        {QDateTime(day.addDays(1), QTime(4, 0)), 1380, 0},
        {QDateTime(day, QTime(23, 45)), 30, 0.15625},
        {QDateTime(day.addDays(1), QTime(5, 29)), 30, 1},
        {QDateTime(day, QTime(23, 30)), 60, 0},
        {QDateTime(day.addDays(1), QTime(0, 30)), 60, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(WindDown::progress(c.at, true, c.bedtime), c.progress) << c.at.toString().toStdString();
    // Switched off, the result is 0 even at the very moment when it would otherwise be 1.
    EXPECT_EQ(WindDown::progress(QDateTime(day, QTime(23, 0)), false, 1380), 0);
}

TEST(MeetingWatch, OnlyATimedBusyEventSpanningTheMomentIsAMeeting)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 30));
    // Offsets are in minutes from now, negative for the past, so every case can be read without
    // working out clock times.
    auto event = [&now](int fromMinutes, int toMinutes, bool allDay = false, bool transparent = false) {
        return CalendarOccurrence {QStringLiteral("id"), QStringLiteral("Standup"), now.addSecs(fromMinutes * 60),
            now.addSecs(toMinutes * 60), allDay, transparent, QString()};
    };
    struct Case {
        const char* name;
        CalendarOccurrence occurrence;
        bool busy;
    };
    // The start belongs to the event and the end does not, so of two back-to-back meetings just
    // the later one counts at the moment they meet. The all-day event covers now as well and is
    // ruled out by its flag alone.
    const Case cases[] = {
        {"spans now", event(-10, 20), true},
        {"starts now", event(0, 30), true},
        {"ends now", event(-30, 0), false},
        {"all day", event(-600, 800, true), false},
        {"marked free", event(-10, 20, false, true), false},
        {"later", event(5, 30), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeetingWatch::busyAt({c.occurrence}, now), c.busy) << c.name;
}

TEST(MeetingWatch, AsksForWholeDaysThatCoverTheHoursAroundNow)
{
    // From 06:00 to 23:00 the request is the agenda's own day, which the
    // calendar source keeps; around midnight it takes in the next or the
    // previous day. 29 March has the spring clock change in Berlin.
    const QTimeZone berlin("Europe/Berlin");
    const auto at = [&berlin](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute), berlin);
    };
    struct Case {
        QDateTime now;
        int firstDay;
        int lastDay;
    };
    // The window reaches 6 hours back and 1 hour ahead and is then widened to whole days. At 22:59
    // the hour ahead ends at 23:59, still on the 4th. At 23:00 it touches midnight, which already
    // brings in the 5th. At 05:59 six hours back is 23:59 the day before, and at 06:00 it is
    // exactly midnight, so one day is enough.
    const Case cases[] = {
        {at(4, 6, 0), 4, 4},
        {at(4, 10, 30), 4, 4},
        {at(4, 22, 59), 4, 4},
        {at(4, 23, 0), 4, 5},
        {at(5, 5, 59), 4, 5},
        {at(29, 12, 0), 29, 29},
    };
    for (const Case& c : cases) {
        const auto [start, end] = MeetingWatch::window(c.now);
        EXPECT_EQ(start, QDate(2026, 3, c.firstDay).startOfDay(berlin)) << c.now.toString().toStdString();
        // The end is the midnight after the last day, hence lastDay + 1. Using startOfDay keeps it
        // right on the 29th, when adding 24 hours to the start would overshoot by one.
        EXPECT_EQ(end, QDate(2026, 3, c.lastDay + 1).startOfDay(berlin)) << c.now.toString().toStdString();
        EXPECT_LE(start, c.now.addSecs(-6 * 3600));
        EXPECT_GE(end, c.now.addSecs(3600));
    }
}
