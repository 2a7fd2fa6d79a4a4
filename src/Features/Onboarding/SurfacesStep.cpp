/*
 * Lays out the notch page once, in the constructor, and keeps no members of its own: an
 * illustration, a heading, a paragraph and two tips in a column. The optional persona is turned
 * into an accent and two widget lists, and the same accent goes to the illustration and to both
 * tips. Showing another persona therefore takes a new step.
 */
#include "Features/Onboarding/SurfacesStep.h"

#include "Features/Onboarding/OnboardingStyle.h"
#include "Features/Onboarding/OnboardingTexts.h"
#include "Features/Onboarding/OnboardingTip.h"
#include "Features/Onboarding/SurfacesIllustration.h"

#include <QLabel>
#include <QVBoxLayout>

SurfacesStep::SurfacesStep(std::optional<Persona> persona, QWidget* parent)
    : QWidget(parent)
{
    // An empty persona is passed on as it is, so what the page shows without a choice is decided
    // in OnboardingTexts.
    const QColor accent = OnboardingTexts::accent(persona);
    auto* column = OnboardingStyle::stepColumn(this, 16);
    auto* illustration = new SurfacesIllustration(
        OnboardingTexts::illustrationDesktop(persona), OnboardingTexts::illustrationNotch(persona), accent, this);
    illustration->setObjectName(QStringLiteral("surfacesIllustration"));
    column->addWidget(illustration, 0, Qt::AlignHCenter);
    column->addWidget(OnboardingStyle::label(QStringLiteral("The notch, made useful"), 22, QFont::DemiBold, 1, this));
    column->addWidget(OnboardingStyle::label(
        QStringLiteral("Keep music, timers and any widget tucked in the notch. Point at it and a panel springs out; "
                       "move away and it tucks back. Reminders drop from the notch for everyone."),
        13, QFont::Light, 0.68, this, true));
    auto* tips = new QVBoxLayout;
    tips->setContentsMargins(0, 2, 0, 0);
    tips->setSpacing(9);
    tips->addWidget(new OnboardingTip(QStringLiteral("slider.horizontal.3"),
        QStringLiteral("Choose Desktop, Notch or Hidden for any widget in Settings, under Widgets."), accent, this));
    tips->addWidget(new OnboardingTip(QStringLiteral("music.note"),
        QStringLiteral("Now Playing works with music players and YouTube in your browser."), accent, this));
    column->addLayout(tips);
    // Takes up the spare height, so the content stays packed at the top.
    column->addStretch(1);
}
