/*
 * Follows focus sessions through pausing, extending, sleep, relaunch and midnight, and checks the
 * daily tally, toasts and pet cues they leave behind. The test clock has two sides: advancing it
 * runs timers, while setting the wall clock moves only the date and time, as after a suspend.
 * Tests of sleep or relaunch therefore change the wall clock and then call wakeUp or restore,
 * which compare the planned end with the present time.
 */
#include "WellbeingRig.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(FocusSession, StartPauseResumeExtendAndComplete)
{
    WellbeingRig rig;
    rig.engine->start(rig.state);
    rig.focus->start(300);
    EXPECT_DOUBLE_EQ(rig.focus->duration(), 240 * 60) << "clamped to 240 minutes";
    // Starting again replaces the running session and its 240 minutes.
    rig.focus->start(25);
    EXPECT_TRUE(rig.pet.focusNap());
    rig.clock.advance(15min);
    rig.focus->pause();
    EXPECT_FALSE(rig.pet.focusNap()) << "the pet wakes while paused";
    EXPECT_FALSE(rig.focus->endDate());
    rig.clock.advance(1h);
    rig.focus->extend(5);
    // 15 of 25 minutes were used, which leaves 10, and the extension makes it 15. The hour spent
    // paused costs nothing, and the total grows to 30.
    EXPECT_DOUBLE_EQ(rig.focus->pausedRemaining(), 15 * 60);
    EXPECT_DOUBLE_EQ(rig.focus->duration(), 30 * 60);
    rig.focus->resume();
    EXPECT_EQ(*rig.focus->endDate(), rig.clock.now().addSecs(15 * 60));
    // Gives the engine some activity, so that the break clock has something to lose when the
    // session completes.
    rig.active(60);
    // Stops one millisecond short of the end; the 60 seconds above are already part of the 15
    // minutes.
    rig.clock.advance(15min - 60s - 1ms);
    EXPECT_TRUE(rig.focus->isActive());
    rig.clock.advance(1ms);
    EXPECT_FALSE(rig.focus->isActive()) << "the end timer completes it";
    EXPECT_EQ(rig.toastTitles(), QStringList {QStringLiteral("Focus done")});
    EXPECT_EQ(rig.toasts.first().detail, QStringLiteral("30 minutes, well spent. A short break would feel good."));
    EXPECT_EQ(rig.focus->todayTally().sessions, 1);
    EXPECT_DOUBLE_EQ(rig.focus->todayTally().seconds, 1800);
    EXPECT_EQ(rig.chimes, QList<float> {0.35f});
    EXPECT_EQ(rig.pet.latest()->cue, PetCues::Cue::celebrate);
    EXPECT_DOUBLE_EQ(rig.engine->activeSinceBreak(), 0) << "a completed session restarts the break clock";
}

TEST(FocusSession, StoppingCreditsTimeFromAMinuteOn)
{
    struct Case {
        std::chrono::seconds spent;
        double credited;
    };
    // Below one minute nothing is credited; 20 minutes count in full as 1200 seconds. Neither
    // counts as a completed session.
    const Case cases[] = {{59s, 0}, {20min, 1200}};
    for (const Case& c : cases) {
        WellbeingRig rig;
        rig.focus->start(25);
        rig.clock.advance(c.spent);
        rig.focus->stop();
        EXPECT_EQ(rig.focus->todayTally().sessions, 0);
        EXPECT_DOUBLE_EQ(rig.focus->todayTally().seconds, c.credited);
        EXPECT_TRUE(rig.toasts.isEmpty());
    }
}

TEST(FocusSession, ASessionEndingWhileTheMachineSleptCompletesAtWake)
{
    // Suspended timers do not run: the end timer stays 25 minutes away in
    // monotonic time though the wall clock has passed the end.
    WellbeingRig rig;
    rig.focus->start(25);
    rig.clock.setWallClock(rig.clock.now().addSecs(40 * 60));
    // Nothing has noticed the passed end yet, so the session stays active until wakeUp checks the
    // wall clock.
    EXPECT_TRUE(rig.focus->isActive());
    rig.focus->wakeUp();
    EXPECT_FALSE(rig.focus->isActive());
    EXPECT_EQ(rig.toastTitles(), QStringList {QStringLiteral("Focus done")});
}

TEST(FocusSession, AShortSuspendReArmsTheEndForWhatIsLeft)
{
    WellbeingRig rig;
    rig.focus->start(25);
    rig.clock.setWallClock(rig.clock.now().addSecs(10 * 60));
    // 10 of the 25 minutes went by in the suspend, so the end timer has to be set again for the
    // remaining 15. The old one would run 10 minutes too long.
    rig.focus->wakeUp();
    EXPECT_TRUE(rig.focus->isActive());
    rig.clock.advance(15min);
    EXPECT_FALSE(rig.focus->isActive()) << "ends 25 minutes after its start by the wall clock";
    EXPECT_EQ(rig.focus->todayTally().sessions, 1);
}

TEST(FocusSession, ARelaunchAfterTheEndCompletesAnnouncedOnlyWhenRecent)
{
    struct Case {
        std::chrono::minutes late;
        bool announced;
    };
    // Minutes after the planned end: -5 is still running, 2 is recent enough for a toast and a
    // cue, and 10 completes silently. The tally counts the session in both finished cases.
    const Case cases[] = {{-5min, false}, {2min, true}, {10min, false}};
    for (const Case& c : cases) {
        WellbeingRig rig;
        rig.focus->start(25);
        rig.clock.setWallClock(rig.clock.now().addSecs(25 * 60 + c.late.count() * 60));
        rig.make();
        rig.focus->restore();
        const bool running = c.late.count() < 0;
        EXPECT_EQ(rig.focus->isActive(), running);
        EXPECT_EQ(rig.focus->todayTally().sessions, running ? 0 : 1);
        EXPECT_EQ(rig.toasts.size(), c.announced ? 1 : 0);
        EXPECT_EQ(rig.pet.latest().has_value(), c.announced);
    }
}

TEST(FocusSession, ASessionAcrossMidnightCountsOnTheNewDay)
{
    WellbeingRig rig(QDateTime(QDate(2026, 3, 4), QTime(23, 50)));
    rig.focus->start(25);
    rig.clock.advance(25min);
    // The session ends at 00:15, and all 1500 seconds go to March 5; the 10 minutes before
    // midnight are not split off.
    EXPECT_EQ(rig.focus->today(), (FocusSession::DayTally {"2026-03-05", 1, 1500}));
}

TEST(FocusSession, CalmWallpaperFollowsTheSessionAndTheSetting)
{
    WellbeingRig rig;
    int changes = 0;
    QObject::connect(rig.focus.get(), &FocusSession::changed, [&changes] { ++changes; });
    rig.focus->start(25);
    EXPECT_TRUE(rig.focus->calmWallpaper());
    rig.focus->pause();
    EXPECT_TRUE(rig.focus->calmWallpaper());
    // Clears the signals from starting and pausing, so what follows is due to the setting alone.
    // The session has to pass that change on, since its calm wallpaper answer depends on it.
    changes = 0;
    rig.settings->setCalmWallpaperWhileFocusing(false);
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(rig.focus->calmWallpaper());
}
