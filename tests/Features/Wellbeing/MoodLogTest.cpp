/*
 * Drives a mood log through the rig's hand-set clock and checks what it stores, how long its
 * streak is and which toasts it posts. A helper back-dates check-ins by moving the wall clock,
 * then restores the time and empties the toast list, so the tests see just the toasts that their
 * own calls cause. A fresh rig for each streak case keeps days from leaking between cases.
 */
#include "WellbeingRig.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Entries on the given days before today (0 is today).
void checkInOn(WellbeingRig& rig, const QList<int>& daysAgo)
{
    const QDateTime now = rig.clock.now();
    QList<int> sorted = daysAgo;
    // The largest number of days ago comes first, so entries are written oldest to newest whatever
    // order the caller used.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    for (const int days : sorted) {
        rig.clock.setWallClock(now.addDays(-days));
        rig.mood->setMood(MoodLevel::okay);
    }
    rig.clock.setWallClock(now);
    rig.toasts.clear();
}

} // namespace

TEST(MoodLog, StreaksCountFromTodayOrFromYesterday)
{
    struct Case {
        QList<int> daysAgo;
        int streak;
    };
    // A streak may end yesterday: {1, 2} gives 2 with nothing logged today. Day 2 is missing from
    // {0, 1, 3}, so day 3 is not counted.
    const Case cases[] = {
        {{}, 0},
        {{1, 2}, 2},
        {{0, 1, 3}, 2},
        {{0, 1, 2, 3, 4, 5, 6}, 7},
    };
    for (const Case& c : cases) {
        WellbeingRig rig;
        checkInOn(rig, c.daysAgo);
        EXPECT_EQ(rig.mood->streak(), c.streak);
    }
}

TEST(MoodLog, TheFirstCheckInOfASeventhDayPostsTheStreakToast)
{
    WellbeingRig rig;
    checkInOn(rig, {1, 2, 3, 4, 5, 6});
    rig.mood->setMood(MoodLevel::good);
    ASSERT_EQ(rig.toastTitles(), QStringList {QStringLiteral("7 days of check-ins")});
    EXPECT_EQ(rig.toasts.first().detail, QStringLiteral("A small habit that adds up."));
    rig.mood->setMood(MoodLevel::great);
    EXPECT_EQ(rig.toasts.size(), 1) << "a second check-in the same day posts nothing";

    WellbeingRig lineFirst;
    checkInOn(lineFirst, {1, 2, 3, 4, 5, 6});
    lineFirst.mood->setLine(QStringLiteral("A walk"));
    lineFirst.mood->setMood(MoodLevel::good);
    EXPECT_TRUE(lineFirst.toasts.isEmpty()) << "today's first entry came from the line";
}

TEST(MoodLog, LinesAreTrimmedAndCutAtUserPerceivedCharacters)
{
    WellbeingRig rig;
    rig.mood->setLine(QStringLiteral("   \n "));
    ASSERT_TRUE(rig.mood->todayEntry());
    EXPECT_FALSE(rig.mood->todayEntry()->line) << "a blank line still makes the day's entry";
    EXPECT_EQ(rig.mood->streak(), 1);

    // A family emoji is one character of several code points.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QString text;
    for (int i = 0; i < 300; ++i)
        text += family;
    rig.mood->setLine(QStringLiteral("  ") + text);
    // size() counts UTF-16 units, 8 for this emoji (three surrogate pairs and two joiners), so 280
    // characters are 2240 of the 2400 units.
    EXPECT_EQ(*rig.mood->todayEntry()->line, text.left(280 * family.size()));

    rig.clock.advance(24h);
    rig.mood->setMood(MoodLevel::low);
    EXPECT_EQ(rig.mood->latestLine()->day, QStringLiteral("2026-03-04")) << "the latest line may be older";
}
