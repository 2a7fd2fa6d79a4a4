/*
 * Checks that PetCues keeps one latest cue and signals each post, even a repeated one, while its
 * focus nap flag signals real changes alone; cue names convert both ways.
 */
#include "State/PetCues.h"

#include <gtest/gtest.h>

TEST(PetCues, EveryPostIsANewCueAndOnlyTheLastStays)
{
    PetCues cues;
    EXPECT_FALSE(cues.latest());
    int posted = 0;
    QObject::connect(&cues, &PetCues::latestChanged, [&posted] { ++posted; });
    const QDateTime first(QDate(2026, 3, 2), QTime(9, 0));
    cues.post(PetCues::Cue::drinkWater, first);
    // The same cue a minute later counts as new, so the signal comes twice and the later time
    // replaces the first.
    cues.post(PetCues::Cue::drinkWater, first.addSecs(60));
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(cues.latest(), (PetCues::Posted {PetCues::Cue::drinkWater, first.addSecs(60)}));
    cues.post(PetCues::Cue::stretchBreak, first.addSecs(61));
    cues.post(PetCues::Cue::celebrate, first.addSecs(62));
    EXPECT_EQ(cues.latest()->cue, PetCues::Cue::celebrate);
}

TEST(PetCues, FocusNapSignalsOnlyChanges)
{
    PetCues cues;
    int changed = 0;
    QObject::connect(&cues, &PetCues::focusNapChanged, [&changed] { ++changed; });
    cues.setFocusNap(false);
    EXPECT_EQ(changed, 0);
    cues.setFocusNap(true);
    cues.setFocusNap(true);
    cues.setFocusNap(false);
    // Of the four calls two change the flag, false to true and back; setting the value it already
    // has stays silent.
    EXPECT_EQ(changed, 2);
}

TEST(PetCues, CuesAreBuiltOnlyFromTheirExactNames)
{
    EXPECT_EQ(fromRawValue<PetCues::Cue>(QStringLiteral("drinkWater")), PetCues::Cue::drinkWater);
    EXPECT_EQ(fromRawValue<PetCues::Cue>(QStringLiteral("DrinkWater")), std::nullopt);
    EXPECT_EQ(rawValue(PetCues::Cue::stretchBreak), QStringLiteral("stretchBreak"));
}
