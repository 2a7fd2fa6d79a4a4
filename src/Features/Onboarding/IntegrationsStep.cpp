/*
 * Builds the whole page in one constructor: an icon, a title, a card of three rows and a closing
 * hint, stacked in one column. No widget is kept in a member, because nothing changes after
 * construction; Qt's parent links own them all. The accent is only a source for two paler tints,
 * made on copies so that the caller's colour stays as it was.
 */
#include "Features/Onboarding/IntegrationsStep.h"

#include "Features/Onboarding/OnboardingStepIcon.h"
#include "Features/Onboarding/OnboardingStyle.h"
#include "Surface/Settings/SettingsCard.h"

#include <QLabel>
#include <QVBoxLayout>

IntegrationsStep::IntegrationsStep(const QColor& accent, QWidget* parent)
    : QWidget(parent)
{
    auto* column = OnboardingStyle::stepColumn(this, 14);
    OnboardingStepIcon::Look look;
    look.symbol = QStringLiteral("puzzlepiece.extension");
    QColor glow = accent;
    glow.setAlphaF(0.22f);
    look.glow = glow;
    column->addWidget(new OnboardingStepIcon(look, this), 0, Qt::AlignHCenter);
    column->addWidget(OnboardingStyle::label(QStringLiteral("Your numbers, live"), 22, QFont::DemiBold, 1, this));

    auto* card = new SettingsCard(14, 0.05, 0.07, this);
    QVBoxLayout* lines = card->contentLayout();
    lines->setContentsMargins(14, 14, 14, 14);
    lines->setSpacing(10);
    const std::pair<const char*, const char*> rows[] = {
        {"Revenue", "Stripe, ChartMogul, Lemon Squeezy, Dodo, Polar, Gumroad, TrustMRR"},
        {"Developer", "GitHub, RSS feeds, any JSON API"},
        {"Audience & markets", "Reddit, Bluesky, Product Hunt, Hacker News, crypto, FX"},
    };
    QColor labelColor = accent;
    labelColor.setAlphaF(0.85f);
    for (const auto& [label, text] : rows) {
        auto* line = new QVBoxLayout;
        // The gap of 2 holds a heading to its own text, while the card's spacing of 10 separates
        // one pair from the next.
        line->setSpacing(2);
        auto* heading = OnboardingStyle::label(
            QString::fromUtf8(label).toUpper(), 10, QFont::DemiBold, 1, card, false, Qt::AlignLeft);
        // The letter spacing is changed on a copy of the font and has no effect until setFont
        // gives it back to the label.
        QFont font = heading->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        heading->setFont(font);
        OnboardingStyle::setLabelColor(heading, labelColor);
        line->addWidget(heading);
        line->addWidget(OnboardingStyle::label(
            QString::fromUtf8(text), 12.5, QFont::Normal, 0.82, card, true, Qt::AlignLeft | Qt::AlignTop));
        lines->addLayout(line);
    }
    // Wrapped lines may leave the card taller than its text: the room goes
    // below the last line, not between them.
    lines->addStretch(1);
    column->addWidget(card);
    column->addWidget(OnboardingStyle::label(
        QStringLiteral("Add them anytime in Settings, under Integrations."), 11.5, QFont::Light, 0.45, this));
    // Takes up the spare height of the page, so the parts above are not spread apart.
    column->addStretch(1);
}
