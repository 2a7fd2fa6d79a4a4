/*
 * Checks the settings card that switches to another persona's setup. A choice passes through a
 * confirm callback, and only a yes reaches the apply callback and becomes the applied persona. The
 * detail line shows the hovered persona if there is one, otherwise the applied one, otherwise
 * nothing. The last test checks through the rig that the module registers the card.
 */
#include "OnboardingRig.h"

#include "Features/Onboarding/PersonaPresetsCard.h"
#include "Surface/Settings/SettingsAnchors.h"

#include <gtest/gtest.h>

TEST(PersonaPresetsCard, ConfirmationTexts)
{
    EXPECT_EQ(
        PersonaPresetsCard::confirmationTitle(Persona::calm), QStringLiteral("Switch to the Calm & focused setup?"));
    EXPECT_EQ(PersonaPresetsCard::confirmationMessage(Persona::student),
        QStringLiteral("This replaces the widgets on your desktop and in the notch, and sets the Lumen wallpaper with "
                       "the pet on. Your integrations and data stay as they are."));
    // The message follows the preset: the student setup turns the pet on, the developer setup
    // turns it off.
    EXPECT_TRUE(PersonaPresetsCard::confirmationMessage(Persona::developer).contains(QStringLiteral("pet off")));
    EXPECT_EQ(PersonaPresetsCard::buttonLabel(Persona::calm), QStringLiteral("Calm"));
}

TEST(PersonaPresetsCard, AppliesOnlyWhatTheUserConfirms)
{
    QList<Persona> applied;
    // Captured by reference, so the test can change the answer between two choices on the same
    // card.
    bool answer = false;
    QStringList asked;
    PersonaPresetsCard card(
        std::nullopt, [&applied](Persona persona) { applied << persona; },
        [&](QWidget*, const QString& title, const QString&) {
            asked << title;
            return answer;
        });
    EXPECT_EQ(card.detailText(), QString()) << "nothing applied, nothing hovered: no line";

    card.choose(Persona::creative);
    EXPECT_TRUE(applied.isEmpty()) << "cancelled";
    EXPECT_EQ(card.applied(), std::nullopt);

    answer = true;
    card.choose(Persona::creative);
    EXPECT_EQ(applied, QList<Persona> {Persona::creative});
    EXPECT_EQ(card.applied(), Persona::creative);
    EXPECT_EQ(card.detailText(), Personas::blurb(Persona::creative));
    // The cancelled choice was asked about too, so two questions stand against one applied
    // persona.
    EXPECT_EQ(asked.size(), 2);
}

TEST(PersonaPresetsCard, TheDetailFollowsThePointerWhicheverEventComesFirst)
{
    // Both callbacks can stay empty because this test only hovers and never chooses.
    PersonaPresetsCard card(Persona::calm, {}, {});
    EXPECT_EQ(card.detailText(), Personas::blurb(Persona::calm));
    // From one button straight onto the next, the enter arriving first.
    card.hover(Persona::student, true);
    card.hover(Persona::creative, true);
    // The late leave of the student button must not clear the creative one, which is already
    // hovered. A leave counts only for the persona currently shown.
    card.hover(Persona::student, false);
    EXPECT_EQ(card.hovered(), Persona::creative);
    EXPECT_EQ(card.detailText(), Personas::blurb(Persona::creative));
    card.hover(Persona::creative, false);
    EXPECT_EQ(card.detailText(), Personas::blurb(Persona::calm)) << "back to the applied one";
}

TEST(PersonaPresetsCard, TheModuleRegistersItOnTheWidgetsTab)
{
    // The rig's constructor registers the module, so no window has to be opened.
    OnboardingRig o;
    EXPECT_TRUE(o.rig.panes.hasCard(SettingsAnchors::widgetsPersona));
}
