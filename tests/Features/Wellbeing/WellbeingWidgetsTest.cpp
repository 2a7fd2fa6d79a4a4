/*
 * Checks what the wellbeing widgets say, which buttons they offer and whether their painting fits.
 * The texts come from static functions that take a store and a time, so most tests set up the
 * stores through the rig and compare strings without building a widget. Tests that do build one
 * never show it; they click its buttons directly or render it to an image. A flag tells the notch
 * copy, which has controls, from the desktop copy, which points to the tray menu instead.
 */
#include "Features/Wellbeing/FocusWidget.h"
#include "Features/Wellbeing/MoodWidget.h"
#include "Features/Wellbeing/ScreenTimeHistory.h"
#include "Features/Wellbeing/ScreenTimeWidget.h"
#include "Features/Wellbeing/WBPillButton.h"
#include "Features/Wellbeing/WaterWidget.h"
#include "Features/Wellbeing/WindDownOverlay.h"
#include "WellbeingRig.h"

#include <QAbstractButton>
#include <QImage>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(FocusWidget, ClockAndTextsForEachState)
{
    // Seconds round up, so 0.4 s still shows 0:01 and the clock does not read 0:00 while time is
    // left. Minutes do not turn into hours: four hours are 240:00.
    EXPECT_EQ(FocusWidget::clock(61), QStringLiteral("1:01"));
    EXPECT_EQ(FocusWidget::clock(60), QStringLiteral("1:00"));
    EXPECT_EQ(FocusWidget::clock(0.4), QStringLiteral("0:01"));
    EXPECT_EQ(FocusWidget::clock(240 * 60), QStringLiteral("240:00"));

    WellbeingRig rig;
    FocusWidget::Texts idle = FocusWidget::texts(*rig.focus, rig.clock.now(), false, true);
    EXPECT_EQ(idle, (FocusWidget::Texts {"Focus", "Ready when you are", "Start one from the tray menu", ""}));
    EXPECT_EQ(
        FocusWidget::texts(*rig.focus, rig.clock.now(), true, true).detail, QStringLiteral("Pick a length to begin"));

    rig.focus->start(25);
    // Leaves 61 seconds. The headline rounds them up to 2 minutes while the notch's centre shows
    // 1:01; the end is 10:30 plus 25 minutes.
    rig.clock.advance(25min - 61s);
    FocusWidget::Texts running = FocusWidget::texts(*rig.focus, rig.clock.now(), true, true);
    EXPECT_EQ(running, (FocusWidget::Texts {"Focusing", "2 min left", "Ends at 10:55 \u00B7 25 min session", "1:01"}));
    // At 60 seconds the headline changes its wording. The desktop's centre shows whole minutes, so
    // it reads 1 and not 1:00.
    rig.clock.advance(1s);
    EXPECT_EQ(FocusWidget::texts(*rig.focus, rig.clock.now(), false, true).headline, QStringLiteral("Almost there"));
    EXPECT_EQ(FocusWidget::texts(*rig.focus, rig.clock.now(), false, true).centre, QStringLiteral("1"));

    // One minute left plus 5 makes 6, and the session's length grows from 25 to 30 minutes.
    rig.focus->extend(5);
    rig.focus->pause();
    FocusWidget::Texts paused = FocusWidget::texts(*rig.focus, rig.clock.now(), false, true);
    EXPECT_EQ(paused, (FocusWidget::Texts {"Focus paused", "6 min left, paused", "30 min session", "6"}));

    rig.focus->resume();
    // The remaining 6 minutes run out. The day's total is the extended length, 30 minutes, not the
    // 25 first asked for.
    rig.clock.advance(6min);
    EXPECT_EQ(FocusWidget::texts(*rig.focus, rig.clock.now(), false, true),
        (FocusWidget::Texts {"Focus", "1 session today", "30m of focus so far", ""}));
}

// Builds both copies over the same session and starts it from the notch copy.
TEST(FocusWidget, OnlyTheNotchCopyHasButtons)
{
    WellbeingRig rig;
    FocusWidget desktop(Palette::sceneStandIn(), false, rig.state, *rig.focus, *rig.settings, rig.prefs, rig.clock);
    EXPECT_TRUE(desktop.buttons().isEmpty());
    FocusWidget notch(Palette::sceneStandIn(), true, rig.state, *rig.focus, *rig.settings, rig.prefs, rig.clock);
    ASSERT_EQ(notch.buttons().size(), 3) << "25, 50 and the user's 15 minutes";
    // Index 2 is the length from the settings, 15 minutes by default. The click starts the session
    // and changes what the buttons are, so buttons() is read anew after each click instead of
    // being kept.
    notch.buttons()[2]->click();
    EXPECT_DOUBLE_EQ(rig.focus->duration(), 15 * 60);
    ASSERT_EQ(notch.buttons().size(), 3);
    EXPECT_EQ(notch.buttons()[0]->text(), QStringLiteral("Pause"));
    notch.buttons()[0]->click();
    EXPECT_TRUE(rig.focus->isPaused());
    EXPECT_EQ(notch.buttons()[0]->text(), QStringLiteral("Resume"));
}

// Each case builds a drinking history by moving the wall clock and logging glasses, then asks for
// the status at the rig's usual time. A day meets the goal with 8 glasses, the default. Days
// before today keep a streak alive while today's goal is still open, and today adds one once it is
// met: 3 days before plus today read as 4.
TEST(WaterWidget, StatusLines)
{
    struct Case {
        const char* name;
        QList<int> goalMetDaysAgo; // days before today that met the goal
        int glassesToday;
        std::chrono::minutes sinceLast;
        bool inNotch;
        QString status;
    };
    const Case cases[] = {
        {"new user, desktop", {}, 0, 0min, false, "Log a glass from the tray menu"},
        {"new user, notch", {}, 0, 0min, true, "Tap + after each glass"},
        {"streak, nothing today", {1, 2}, 0, 0min, false, "2\u2011day streak, keep it going"},
        {"last glass today", {1, 2, 3}, 2, 65min, false, "Last glass 1h 5m ago \u00B7 3\u2011day streak"},
        {"just now", {}, 1, 0min, false, "Last glass just now"},
        {"met today", {}, 8, 0min, false, "Goal met today"},
        {"met with a streak", {1, 2, 3}, 8, 0min, false, "Goal met \u00B7 4\u2011day streak"},
    };
    for (const Case& c : cases) {
        WellbeingRig rig;
        const QDateTime now = rig.clock.now();
        for (const int days : c.goalMetDaysAgo) {
            rig.clock.setWallClock(now.addDays(-days));
            for (int i = 0; i < 8; ++i)
                rig.water->logGlass();
        }
        // Today's glasses all get this one time. With 65 minutes that is 09:25, still the same
        // day, and reads as 1h 5m. Without glasses today the value has no effect.
        rig.clock.setWallClock(now.addSecs(-c.sinceLast.count() * 60));
        for (int i = 0; i < c.glassesToday; ++i)
            rig.water->logGlass();
        // The clock goes back to the present before the status is read, so the store and the time
        // passed in agree.
        rig.clock.setWallClock(now);
        EXPECT_EQ(WaterWidget::status(*rig.water, now, c.inNotch), c.status) << c.name;
    }
}

TEST(WaterWidget, UndoGoesWithTheLastGlassOfTheDay)
{
    WellbeingRig rig;
    WaterWidget notch(Palette::sceneStandIn(), true, rig.state, *rig.water, *rig.settings, rig.clock);
    // The widget is never shown, so isVisible() would be false for all its children. isVisibleTo()
    // tells whether the button would show together with its parent.
    EXPECT_FALSE(notch.undoButton()->isVisibleTo(&notch));
    notch.plusButton()->click();
    EXPECT_TRUE(notch.undoButton()->isVisibleTo(&notch));
    notch.undoButton()->click();
    EXPECT_FALSE(notch.undoButton()->isVisibleTo(&notch));
    // The fallback of -1 tells a day without an entry from a day with 0 glasses.
    EXPECT_EQ(rig.water->days().value("2026-03-04", -1), 0) << "the day stays with 0 glasses";
    // Undo takes back the count but not the time of the last glass, so the status still names it.
    EXPECT_TRUE(notch.statusText().startsWith(QStringLiteral("Last glass ")));
    // One more undo at 0 must not take the count below zero.
    rig.water->undo();
    EXPECT_EQ(rig.water->days().value("2026-03-04", -1), 0);
}

TEST(MoodWidget, TextsForTheDayAndTheLatestLine)
{
    WellbeingRig rig;
    EXPECT_EQ(MoodWidget::texts(*rig.mood, rig.clock.now(), false, true),
        (MoodWidget::Texts {"How's today going?", "Check in from the tray menu", "", ""}));
    EXPECT_EQ(
        MoodWidget::texts(*rig.mood, rig.clock.now(), true, true).detail, QStringLiteral("Tap the one that fits"));

    // Three check-ins on different days: a line alone on March 1, a mood on March 3 and a mood
    // today. March 2 stays empty, so the streak is 2, and the line shown comes from the latest day
    // that has one, not from today.
    const QDateTime now = rig.clock.now();
    rig.clock.setWallClock(now.addDays(-3));
    rig.mood->setLine(QStringLiteral("Tea"));
    rig.clock.setWallClock(now.addDays(-1));
    rig.mood->setMood(MoodLevel::good);
    rig.clock.setWallClock(now);
    rig.mood->setMood(MoodLevel::great);
    MoodWidget::Texts texts = MoodWidget::texts(*rig.mood, now, false, true);
    EXPECT_EQ(texts.headline, QStringLiteral("Feeling great"));
    EXPECT_EQ(texts.detail, QStringLiteral("2-day check-in streak"));
    EXPECT_EQ(texts.line, QStringLiteral("\u201CTea\u201D"));
    // Formatted through QLocale, as the weekday and month names depend on the locale the test runs
    // in.
    EXPECT_EQ(texts.lineDay, QLocale().toString(QDate(2026, 3, 1), QStringLiteral("dddd, MMM d")));
    EXPECT_TRUE(MoodWidget::texts(*rig.mood, now, false, false).line.isEmpty()) << "the desktop hides it when asked";
    EXPECT_FALSE(MoodWidget::texts(*rig.mood, now, true, false).line.isEmpty()) << "the notch always shows it";
}

TEST(ScreenTimeWidget, UsualDayAndAppRows)
{
    // Today's seconds come first, the usual day's second. Being 5 s over is not worth a "past a
    // usual day", and 100 s show as 1m because the part of a minute is dropped.
    EXPECT_EQ(ScreenTimeWidget::usualText(105, 100), QStringLiteral("A usual day is about 1m"));
    EXPECT_TRUE(ScreenTimeWidget::usualText(3 * 3600, 3600).contains(QStringLiteral(" past a usual day (")));

    WellbeingRig rig;
    EXPECT_FALSE(ScreenTimeWidget::hasContent(rig.state, rig.prefs));
    ActivitySummary activity;
    // A minute of activity is enough for the widget to have something to show; with none it has no
    // content.
    activity.activeSeconds = 60;
    rig.state.setActivity(activity);
    EXPECT_TRUE(ScreenTimeWidget::hasContent(rig.state, rig.prefs));

    ScreenTimeHistory history(QString(), *QThreadPool::globalInstance());
    rig.settings->setAppLimits({{"web", "Web", 60}});
    // Web has 75 minutes against the limit of 60 set above, matched by the id "web". Mail has no
    // limit, so its value is the time alone.
    rig.state.setRankedApps({{"web", "Web", 75 * 60, std::nullopt}, {"mail", "Mail", 600, std::nullopt}});
    const QList<ScreenTimeWidget::AppRow> rows = ScreenTimeWidget::appRows(rig.state, history, *rig.settings);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].over);
    EXPECT_TRUE(rows[0].limitMarker);
    EXPECT_EQ(rows[0].value, QStringLiteral("1h 15m of 1h"));
    EXPECT_LT(rows[1].marker, 0) << "no limit and no usual time: no marker";
    EXPECT_EQ(rows[1].value, QStringLiteral("10m"));
}

namespace {

// How many pixel rows a widget paints below the height it asks for, drawn
// on a canvas taller than that: the desktop cuts them off.
int rowsPaintedBelowItsHeight(QWidget& widget)
{
    const QSize hint = widget.sizeHint();
    // The widget is made 40 pixels taller than its hint so that painting past the hint lands on
    // the image instead of being clipped. An overflow beyond those 40 pixels would not be counted.
    widget.resize(hint.width(), hint.height() + 40);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, and the count below takes every pixel that is not fully
    // transparent as painted.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the widget's own background out; with it,
    // each extra row could count as painted.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int rows = 0;
    for (int y = hint.height(); y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++rows;
                // One painted pixel settles the row, so a row counts once however much is on it.
                break;
            }
        }
    }
    return rows;
}

} // namespace

TEST(ScreenTimeWidget, AppRowsFitTheWidget)
{
    WellbeingRig rig;
    ActivitySummary activity;
    activity.activeSeconds = 4 * 3600;
    rig.state.setActivity(activity);
    // Three rows fill the widget, and the last name has letters that reach below the baseline,
    // where a height that is too small would show first.
    rig.state.setRankedApps({{"web", "Web browser", 2 * 3600, std::nullopt}, {"mail", "Mail", 3600, std::nullopt},
        {"chat", "Chat (gjpqy)", 1800, std::nullopt}});
    ScreenTimeHistory history(QString(), *QThreadPool::globalInstance());
    for (const double barWidth : {120.0, 160.0}) {
        ScreenTimeWidget widget(Palette::sceneStandIn(), false, rig.state, history, *rig.settings, rig.clock, barWidth);
        EXPECT_EQ(rowsPaintedBelowItsHeight(widget), 0) << barWidth;
    }
}

// In the notch, Undo sits under the plus button whole, also when the widget
// is laid out before it shows (the notch and the desktop draw hidden trees).
TEST(WaterWidget, UndoFitsUnderThePlus)
{
    WellbeingRig rig;
    WaterWidget notch(Palette::sceneStandIn(), true, rig.state, *rig.water, *rig.settings, rig.clock);
    // Undo appears only after a glass, so without this click there would be nothing to measure.
    notch.plusButton()->click();
    notch.resize(notch.sizeHint());
    // Drawn as the desktop and the notch draw it: from a hidden tree.
    QImage image(notch.size(), QImage::Format_ARGB32_Premultiplied);
    notch.render(&image);
    // Read after render(), which lays out a widget that was never shown; before it the geometry
    // need not be final.
    const QRect undo = notch.undoButton()->geometry();
    EXPECT_TRUE(notch.rect().contains(undo)) << undo.y() << "+" << undo.height() << " in " << notch.height();
    // A button squeezed flat would still lie inside the widget, so its size is also held against
    // the height and width of its text.
    EXPECT_GE(undo.height(), notch.undoButton()->fontMetrics().height());
    EXPECT_GE(undo.width(), notch.undoButton()->fontMetrics().horizontalAdvance(QStringLiteral("Undo")));
    EXPECT_FALSE(undo.intersects(notch.plusButton()->geometry()));
}

TEST(WindDownOverlay, DrawsTheForcedProgressOrNothingWithBedtimeOff)
{
    // Bedtime defaults to minute 1380, which is 23:00, so the rig starts half an hour before it.
    // That gives the 0.5 expected once bedtime is on.
    WellbeingRig rig(QDateTime(QDate(2026, 3, 4), QTime(22, 30)));
    WindDownOverlay off(rig.state, *rig.settings);
    EXPECT_EQ(off.targetProgress(), 0);
    // The same overlay follows the switch, with no need to build it again.
    rig.settings->setBedtimeEnabled(true);
    EXPECT_DOUBLE_EQ(off.targetProgress(), 0.5);
    rig.settings->setBedtimeEnabled(false);
    // A progress handed to the constructor wins over the settings: bedtime is off again, yet the
    // overlay shows 1.0. It also lets mouse events through, so it does not block what lies under
    // it.
    WindDownOverlay forced(rig.state, *rig.settings, 1.0);
    EXPECT_EQ(forced.shownProgress(), 1.0);
    EXPECT_TRUE(forced.testAttribute(Qt::WA_TransparentForMouseEvents));
}
