/*
 * Checks the onboarding flow as plain state, without a window: which screens are listed, where
 * forward and back lead, and which effect a press of the primary button asks for. The navigator is
 * built from a tour-only flag and an optional stored persona, and both decide the list. Screens
 * are turned into words so that a whole order can be compared as one string. The later tests walk
 * the list with goTo, advance and back, and read the step, the button label and the persona
 * applied so far.
 */
#include "Features/Onboarding/OnboardingNavigator.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Nav = OnboardingNavigator;

QString nameOf(const Nav::Screen& screen)
{
    switch (screen.kind) {
    case Nav::ScreenKind::welcome:
        return QStringLiteral("welcome");
    case Nav::ScreenKind::persona:
        return QStringLiteral("persona");
    case Nav::ScreenKind::typing:
        return QStringLiteral("typing");
    case Nav::ScreenKind::location:
        return QStringLiteral("location");
    case Nav::ScreenKind::finish:
        return QStringLiteral("finish");
    case Nav::ScreenKind::tour:
        break;
    }
    // Indexed by the numeric value of the tour page, so the names must stay in the order of that
    // enum. A page added there needs a name here too, or the lookup reads past the end of the
    // array.
    const char* pages[] = {"wallpapers", "notch", "wellbeing", "everyday", "pet", "numbers"};
    return QString::fromLatin1(pages[int(screen.page)]);
}

QString order(const Nav& nav)
{
    QStringList names;
    for (const Nav::Screen& screen : nav.screens())
        names << nameOf(screen);
    return names.join(QLatin1Char(' '));
}

const QString kWizard
    = QStringLiteral("welcome persona typing location wallpapers notch wellbeing everyday pet numbers finish");
// For the founder the numbers page moves up to stand right behind the wallpapers; the other pages
// keep their order.
const QString kFounderWizard
    = QStringLiteral("welcome persona typing location wallpapers numbers notch wellbeing everyday pet finish");
const QString kTour = QStringLiteral("welcome wallpapers notch wellbeing everyday pet numbers finish");
const QString kFounderTour = QStringLiteral("welcome wallpapers numbers notch wellbeing everyday pet finish");

} // namespace

TEST(OnboardingNavigator, ScreenOrderForEveryModeAndPersona)
{
    struct Case {
        bool tourOnly;
        std::optional<Persona> persona;
        QString screens;
    };
    const Case table[] = {
        {false, std::nullopt, kWizard},
        {false, Persona::student, kWizard},
        {false, Persona::creative, kWizard},
        {false, Persona::developer, kWizard},
        {false, Persona::founder, kFounderWizard},
        {false, Persona::calm, kWizard},
        {true, std::nullopt, kTour},
        {true, Persona::student, kTour},
        {true, Persona::creative, kTour},
        {true, Persona::developer, kTour},
        {true, Persona::founder, kFounderTour},
        {true, Persona::calm, kTour},
    };
    for (const Case& row : table) {
        const Nav nav(row.tourOnly, row.persona);
        // A failure prints the persona as its number, with -1 standing for no persona.
        EXPECT_EQ(order(nav), row.screens) << row.tourOnly << " " << (row.persona ? int(*row.persona) : -1);
    }
}

TEST(OnboardingNavigator, ChoosingTheFounderReordersThePagesAtOnce)
{
    Nav nav(false, std::nullopt);
    // Step 1 is the persona screen. The label there depends on whether a persona is chosen, so it
    // is read before and after the choice.
    nav.goTo(1);
    EXPECT_EQ(nav.primaryLabel(), QStringLiteral("Skip for now"));
    // The reordering touches only screens behind the persona screen, so the current step still
    // points at the same screen.
    nav.choosePersona(Persona::founder);
    EXPECT_EQ(order(nav), kFounderWizard);
    EXPECT_EQ(nameOf(nav.current()), QStringLiteral("persona")) << "the screen shown stays";
    EXPECT_EQ(nav.primaryLabel(), QStringLiteral("Set it up"));
}

TEST(OnboardingNavigator, BackFromEveryScreenLandsOnThePreviousOne)
{
    for (const bool tourOnly : {false, true}) {
        Nav nav(tourOnly, std::nullopt);
        const int count = nav.screenCount();
        for (int step = 0; step < count; ++step) {
            // Jumping straight to each step keeps the cases independent of the back press before
            // them. At step 0 back has nowhere to go, so the expected step is max(0, -1) = 0.
            nav.goTo(step);
            EXPECT_EQ(nav.showsBack(), step >= 1) << step;
            nav.back();
            EXPECT_EQ(nav.step(), std::max(0, step - 1)) << "tour " << tourOnly << " step " << step;
            // The direction is checked only where back really moved.
            if (step > 0) {
                EXPECT_FALSE(nav.forward());
            }
        }
    }
}

TEST(OnboardingNavigator, EverySkipMovesOnWithoutApplying)
{
    // Pressing the primary button on every screen, choosing nothing, walks the
    // whole list once and asks for nothing but the finish.
    Nav nav(false, std::nullopt);
    std::vector<Nav::Effect> effects;
    QStringList labels;
    for (int i = 0; i < nav.screenCount(); ++i) {
        labels << nav.primaryLabel();
        // The label is read before advancing, because advance already moves to the next screen and
        // its label. The last press returns finish and leaves the step alone, which is why the
        // loop ends on the final index.
        effects.push_back(nav.advance());
        EXPECT_TRUE(nav.forward());
    }
    EXPECT_EQ(labels,
        QStringList({QStringLiteral("Continue"), QStringLiteral("Skip for now"), QStringLiteral("Continue"),
            QStringLiteral("Continue"), QStringLiteral("Continue"), QStringLiteral("Continue"),
            QStringLiteral("Continue"), QStringLiteral("Continue"), QStringLiteral("Continue"),
            QStringLiteral("Continue"), QStringLiteral("Start using Kivo")}));
    // Compares all but the last effect. Writing i + 1 < size instead of i < size - 1 keeps the
    // unsigned arithmetic from wrapping if the list were empty.
    for (std::size_t i = 0; i + 1 < effects.size(); ++i)
        EXPECT_EQ(effects[i], Nav::Effect::none) << i;
    EXPECT_EQ(effects.back(), Nav::Effect::finish);
    EXPECT_EQ(nav.step(), nav.screenCount() - 1) << "finishing does not move";
    EXPECT_EQ(nav.appliedPersona(), std::nullopt);
}

TEST(OnboardingNavigator, APersonaIsAppliedOnceUntilAnotherIsChosen)
{
    // A persona passed to the constructor counts as chosen but not as applied, so the first
    // advance off the persona screen still asks for it.
    Nav nav(false, Persona::developer); // stored from an earlier run
    nav.goTo(1);
    EXPECT_EQ(nav.primaryLabel(), QStringLiteral("Set it up"));
    EXPECT_EQ(nav.advance(), Nav::Effect::applyPersona) << "a new wizard has applied nothing yet";
    EXPECT_EQ(nav.step(), 2);
    nav.back();
    EXPECT_EQ(nav.advance(), Nav::Effect::none) << "the same persona again";
    nav.back();
    // Applying depends on the chosen persona differing from the last applied one: developer after
    // developer gives none, founder after developer applies again.
    nav.choosePersona(Persona::founder);
    EXPECT_EQ(nav.advance(), Nav::Effect::applyPersona);
    EXPECT_EQ(nav.appliedPersona(), Persona::founder);
}

TEST(OnboardingNavigator, TargetsOutsideTheListAreClamped)
{
    Nav nav(true, std::nullopt);
    nav.goTo(-3);
    EXPECT_EQ(nav.step(), 0);
    nav.goTo(99);
    // The tour has eight screens, so 99 is pulled back to the last index, 7.
    EXPECT_EQ(nav.step(), 7);
    EXPECT_EQ(nameOf(nav.current()), QStringLiteral("finish"));
    EXPECT_EQ(nav.primaryLabel(), QStringLiteral("Start using Kivo")) << "the tour ends the same way";
}
