/*
 * Checks the wording and the widget choices that onboarding derives from a persona. The first test
 * compares whole sentences, so any change of copy has to be made here as well. The second compares
 * the widgets drawn on the desktop and in the notch of the illustration, for each listed persona
 * and for none.
 */
#include "Features/Onboarding/OnboardingTexts.h"

#include <gtest/gtest.h>

TEST(OnboardingTexts, PersonaSummaryAndReadyLine)
{
    const std::pair<Persona, const char*> summaries[] = {
        {Persona::student, "Agenda, Focus, Water and more \u00B7 Lumen wallpaper \u00B7 a pet"},
        {Persona::creative, "Memories, Mood, On this day and more \u00B7 Bloom wallpaper \u00B7 a pet"},
        {Persona::developer, "Focus, GitHub, Machine stats and more \u00B7 Aurora wallpaper"},
        {Persona::founder, "Revenue, Meetings, Analytics and more \u00B7 Nightfall wallpaper"},
        {Persona::calm, "Focus, Water, Mood and more \u00B7 Breathe wallpaper"},
    };
    // The middle dot is not ASCII, so the expected text is decoded as UTF-8 rather than Latin-1.
    for (const auto& [persona, text] : summaries)
        EXPECT_EQ(OnboardingTexts::personaSummary(persona), QString::fromUtf8(text));
    EXPECT_EQ(OnboardingTexts::readyLine(Persona::calm), QStringLiteral("Your calm & focused desktop is ready."));
    EXPECT_EQ(OnboardingTexts::shortTitle(WidgetKind::rhythm), WidgetKinds::title(WidgetKind::rhythm))
        << "kinds without a short title keep the catalogue's";
}

TEST(OnboardingTexts, TheNotchPageDrawsThreeWidgetsAtMostAndNeverTheClock)
{
    using K = WidgetKind;
    struct Case {
        std::optional<Persona> persona;
        std::vector<WidgetKind> desktop;
        std::vector<WidgetKind> notch;
    };
    const Case table[] = {
        {std::nullopt, {K::weather, K::meeting}, {K::nowPlaying, K::timers}},
        {Persona::student, {K::weather, K::hourly, K::agenda}, {K::nowPlaying, K::timers}},
        {Persona::creative, {K::weather, K::memories, K::moon}, {K::nowPlaying, K::fileShelf, K::agenda}},
        {Persona::developer, {K::weather, K::agenda, K::focus}, {K::nowPlaying, K::clipboard, K::timers}},
        {Persona::founder, {K::weather, K::meeting, K::topApp}, {K::nowPlaying, K::agenda, K::timers}},
        {Persona::calm, {K::weather, K::focus, K::water}, {K::nowPlaying, K::timers}},
    };
    for (const Case& row : table) {
        // The lists are compared in order as well as in content. Three is a ceiling and not a
        // fixed count: with no persona chosen both lists hold two widgets, while the creative
        // persona fills three in each.
        EXPECT_EQ(OnboardingTexts::illustrationDesktop(row.persona), row.desktop);
        EXPECT_EQ(OnboardingTexts::illustrationNotch(row.persona), row.notch);
    }
}
