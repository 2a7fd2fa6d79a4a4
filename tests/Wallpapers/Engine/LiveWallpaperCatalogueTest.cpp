/*
 * Checks the fixed data kept for each live scene: its raw value, title, mood, blurb and colours.
 * Rules that hold for the whole catalogue are checked by walking all cases, and a few scenes are
 * compared with exact values.
 */
#include "Core/LiveWallpaperID.h"
#include "Wallpapers/Engine/LiveWallpaper.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(LiveWallpaperCatalogue, RawValuesMatchExactly)
{
    EXPECT_EQ(fromRawValue<LiveWallpaperID>(QStringLiteral("jellies")), LiveWallpaperID::jellies);
    // Raw values are matched with case and spaces as they are. "Jellyfish" is the title of
    // jellies, not its raw value, so it is refused too.
    for (const char* text : {"Aurora", "Jellyfish", "", " aurora"})
        EXPECT_FALSE(fromRawValue<LiveWallpaperID>(QString::fromUtf8(text))) << text;
    EXPECT_EQ(allCasesOf<LiveWallpaperID>().size(), 14u);
    EXPECT_EQ(title(LiveWallpaperID::jellies), QStringLiteral("Jellyfish"));
    EXPECT_EQ(title(LiveWallpaperID::nightfall), QStringLiteral("Nightfall"));
}

TEST(LiveWallpaperCatalogue, EveryScenHasTextsAndColours)
{
    QSet<QString> blurbs;
    for (const LiveWallpaperID scene : allCasesOf<LiveWallpaperID>()) {
        EXPECT_FALSE(mood(scene).isEmpty()) << rawValue(scene).toStdString();
        // A set keeps one copy of equal texts, so two scenes sharing a blurb would bring the count
        // below 14.
        blurbs.insert(blurb(scene));
        const SceneColors colors = sceneColors(scene);
        EXPECT_EQ(colors.top.alpha(), 255);
        EXPECT_EQ(colors.accent.alpha(), 255);
    }
    EXPECT_EQ(blurbs.size(), 14);
    EXPECT_EQ(blurb(LiveWallpaperID::orbit), QStringLiteral("Small worlds glide along quiet orbits."));
    EXPECT_EQ(mood(LiveWallpaperID::breathe), QStringLiteral("Calming"));
    EXPECT_EQ(sceneColors(LiveWallpaperID::dunes).cardFill, [] {
        QColor c(0x2A, 0x14, 0x20);
        c.setAlphaF(0.34f);
        return c;
    }());
}

TEST(LiveWallpaperCatalogue, OnlyBloomHasDarkText)
{
    for (const LiveWallpaperID scene : allCasesOf<LiveWallpaperID>()) {
        const SceneColors colors = sceneColors(scene);
        // Bloom is told by its text being darker than its card; the text of the others must be
        // nearly white.
        if (scene == LiveWallpaperID::bloom)
            EXPECT_LT(colors.text.lightnessF(), colors.cardFill.lightnessF());
        else
            EXPECT_GT(colors.text.lightnessF(), 0.9f) << rawValue(scene).toStdString();
    }
}
