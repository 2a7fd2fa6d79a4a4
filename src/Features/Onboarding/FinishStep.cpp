/*
 * Builds the closing onboarding page once, in its constructor, as a single column: icon, titles,
 * highlight chips and a card of tips. With a persona the page gains a ready line and a row of
 * chips. Without one both are left out, and the heading and tips remain. Nothing is updated later,
 * so another persona needs a new FinishStep.
 */
#include "Features/Onboarding/FinishStep.h"

#include "Features/Onboarding/OnboardingChip.h"
#include "Features/Onboarding/OnboardingStepIcon.h"
#include "Features/Onboarding/OnboardingStyle.h"
#include "Features/Onboarding/OnboardingTexts.h"
#include "Features/Onboarding/OnboardingTip.h"
#include "Surface/Settings/SettingsCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FinishStep::FinishStep(std::optional<Persona> persona, QWidget* parent)
    : QWidget(parent)
{
    // The optional goes in as it is, so a page without a persona gets its accent from the same
    // call.
    const QColor accent = OnboardingTexts::accent(persona);
    auto* column = OnboardingStyle::stepColumn(this, 16);
    OnboardingStepIcon::Look look;
    look.symbol = QStringLiteral("sparkles");
    look.glowDiameter = 110;
    look.glowBlur = 26;
    // Works on a copy, because the accent itself is used again at its own opacity for the icon's
    // gradient and the tips.
    QColor glow = accent;
    glow.setAlphaF(0.3f);
    look.glow = glow;
    look.disc = 84;
    look.symbolSize = 32;
    look.symbolGradientEnd = accent;
    column->addWidget(new OnboardingStepIcon(look, this), 0, Qt::AlignHCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(OnboardingStyle::label(QStringLiteral("You're all set"), 26, QFont::DemiBold, 1, this));
    if (persona) {
        auto* ready = OnboardingStyle::label(OnboardingTexts::readyLine(*persona), 14, QFont::Light, 0.65, this);
        ready->setObjectName(QStringLiteral("finishReady"));
        titles->addWidget(ready);
    }
    column->addLayout(titles);

    if (persona) {
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        // This stretch and the one after the loop share the spare width equally, which keeps the
        // chips centred.
        chips->addStretch(1);
        for (const WidgetKind kind : OnboardingTexts::highlights(*persona)) {
            OnboardingChip::Look chip;
            chip.symbol = WidgetKinds::icon(kind);
            chip.symbolColor = Personas::tint(*persona);
            chip.font = OnboardingStyle::font(11, QFont::Medium);
            chip.textColor = OnboardingStyle::white(0.8);
            chip.fill = OnboardingStyle::white(0.07);
            chip.padX = 9;
            chip.padY = 5;
            chip.spacing = 4;
            chips->addWidget(new OnboardingChip(OnboardingTexts::shortTitle(kind), chip, false, this));
        }
        chips->addStretch(1);
        column->addLayout(chips);
    }

    auto* card = new SettingsCard(14, 0.05, 0, this);
    QVBoxLayout* tips = card->contentLayout();
    tips->setContentsMargins(14, 14, 14, 14);
    tips->setSpacing(10);
    auto* heading = OnboardingStyle::label(
        QStringLiteral("WHERE TO FIND EVERYTHING"), 10, QFont::DemiBold, 0.4, card, false, Qt::AlignLeft);
    // The letter spacing is set on a copy of the label's font, which has to be handed back to take
    // effect.
    QFont font = heading->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    heading->setFont(font);
    tips->addWidget(heading);
    for (const OnboardingTexts::Tip& tip : OnboardingTexts::finishTips())
        tips->addWidget(new OnboardingTip(tip.symbol, tip.text, accent, card));
    column->addSpacing(4);
    column->addWidget(card);
    // Takes up spare height below the card, so the parts above aren't spread apart.
    column->addStretch(1);
}
