#include "Platform/Linux/CanberraSound.h"

#include <gtest/gtest.h>

TEST(CanberraSound, VolumesBecomeDecibels)
{
    struct Case {
        float volume;
        double decibels;
    };
    const Case cases[] = {{1.0f, 0}, {0.35f, -9.12}, {0.12f, -18.42}, {0.0f, -60}, {2.0f, 0}, {-1.0f, -60}};
    for (const Case& c : cases)
        EXPECT_NEAR(CanberraSound::decibels(c.volume), c.decibels, 0.01) << c.volume;
}

TEST(CanberraSound, PlaysQuietlyWithoutASoundService)
{
    // The test machine has no sound output: playing must neither fail nor
    // log (a warning would fail this test), whatever the service answers.
    CanberraSound sound;
    sound.playSoft(0.35f);
    sound.playSoft(0.35f);
}
