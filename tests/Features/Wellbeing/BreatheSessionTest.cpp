/*
 * Runs breathing sessions on a clock moved by hand and checks their phases, chimes, closing and
 * effect on reminders. The session reports through callbacks, which the rig records in place of
 * showing windows; the last test connects real windows instead. A session ends either by itself or
 * early, and the close callback is told which.
 */
#include "Features/Wellbeing/BreatheSession.h"
#include "Features/Wellbeing/BreatheOverlay.h"
#include "Features/Wellbeing/BreatheWindows.h"
#include "WellbeingRig.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct BreatheRig : WellbeingRig {
    BreatheRig()
        : session(
            BreatheSession::Services {clock, clock, *settings, pet, analytics, [this](float v) { chimes.append(v); }})
    {
        // Set in the constructor body, when the counters declared below the session already exist.
        session.setPresenter([this] { ++opened; }, [this](bool early) { closes.append(early); });
    }

    BreatheSession session;
    int opened = 0;
    QList<bool> closes;
};

} // namespace

TEST(BreatheSession, SixBreathsOnScheduleThenACelebration)
{
    BreatheRig rig;
    rig.settings->setBreatheChime(true);
    rig.session.start();
    rig.session.start();
    EXPECT_EQ(rig.opened, 1) << "a second start while running changes nothing";
    struct Step {
        std::chrono::milliseconds at;
        BreatheSession::Phase phase;
        int breath;
    };
    using P = BreatheSession::Phase;
    // After 1400 ms of settling, a breath takes 4 + 1 + 4 + 1 = 10 seconds. Breath n starts at
    // 1400 + (n - 1) * 10000 ms, so the sixth starts at 51400 and ends at 61400. The first two
    // steps straddle a change by one millisecond.
    const Step steps[]
        = {{1399ms, P::settling, 0}, {1400ms, P::inhale, 1}, {5400ms, P::holdIn, 1}, {6400ms, P::exhale, 1},
            {10400ms, P::holdOut, 1}, {11400ms, P::inhale, 2}, {60400ms, P::holdOut, 6}, {61400ms, P::done, 6}};
    std::chrono::milliseconds now = 0ms;
    for (const Step& step : steps) {
        // The steps hold absolute times but the clock moves by amounts, hence the difference.
        rig.clock.advance(step.at - now);
        now = step.at;
        EXPECT_EQ(rig.session.phase(), step.phase) << step.at.count();
        EXPECT_EQ(rig.session.breath(), step.breath) << step.at.count();
    }
    EXPECT_EQ(rig.chimes, QList<float>(6, 0.12f)) << "one chime at each breath in";
    // The done phase still belongs to the session: it stays open from 61400 to 64000 ms, and the
    // pet is cued only at its close.
    EXPECT_TRUE(rig.session.running());
    EXPECT_FALSE(rig.pet.latest());
    rig.clock.advance(64000ms - now);
    EXPECT_FALSE(rig.session.running());
    EXPECT_EQ(rig.closes, QList<bool> {false});
    EXPECT_EQ(rig.pet.latest()->cue, PetCues::Cue::celebrate);
    EXPECT_EQ(rig.session.phase(), P::done) << "the last phase stays until the next start";
}

TEST(BreatheSession, AnEarlyEndCancelsTheRestAndCuesNothing)
{
    BreatheRig rig;
    rig.session.start();
    // 20 seconds in is 8.6 seconds into the second breath, during its exhale.
    rig.clock.advance(20s);
    rig.session.finish(true);
    rig.session.finish(true);
    EXPECT_EQ(rig.closes, QList<bool> {true});
    EXPECT_EQ(rig.clock.pendingTimers(), 0);
    // Runs well past the regular end, where a leftover timer would close the session a second
    // time.
    rig.clock.advance(60s);
    EXPECT_EQ(rig.closes.size(), 1);
    EXPECT_FALSE(rig.pet.latest());
    EXPECT_TRUE(rig.chimes.isEmpty()) << "the chime is off by default";
}

TEST(BreatheSession, HoldsTheEngineReminders)
{
    BreatheRig rig;
    // The engine is built anew so that its callback can ask this rig's session whether it is
    // running.
    rig.engine = std::make_unique<WellbeingEngine>(WellbeingEngine::Services {rig.clock, *rig.store, *rig.settings,
        *rig.focus, *rig.water, rig.prefs, rig.pet, &rig.coverage, [&rig] { return rig.session.running(); }, {}, {}});
    rig.engine->start(rig.state);
    rig.settings->setWaterReminders(false);
    rig.active(1190);
    rig.session.start();
    // The session lasts 64 seconds, so it is still open after these 60. The reminder that falls
    // due meanwhile is held back, and appears once the session is finished and activity goes on.
    rig.active(60);
    EXPECT_TRUE(rig.toasts.isEmpty());
    rig.session.finish(true);
    rig.active(5);
    EXPECT_EQ(rig.toasts.size(), 1);
}

TEST(BreatheWindows, OneWindowPerScreenAndEscapeEndsTheSession)
{
    BreatheRig rig;
    BreatheWindows windows(rig.session);
    rig.session.setPresenter([&windows] { windows.open(); }, [&windows](bool early) { windows.close(early); });
    rig.session.start();
    ASSERT_EQ(windows.windows().size(), QGuiApplication::screens().size());
    EXPECT_TRUE(windows.windows().first()->showsGuide());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // One window gets the key, yet the whole session ends and its close callback clears the
    // windows on all screens.
    QCoreApplication::sendEvent(windows.windows().first(), &escape);
    EXPECT_FALSE(rig.session.running());
    EXPECT_TRUE(windows.windows().isEmpty());
}
