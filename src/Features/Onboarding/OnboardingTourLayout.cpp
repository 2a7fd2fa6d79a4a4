/*
 * Stacks a picture, a title with its text, and the page's controls in one centred column.
 */
#include "Features/Onboarding/OnboardingTourLayout.h"

#include "Features/Onboarding/OnboardingStyle.h"

#include <QLabel>
#include <QVBoxLayout>

OnboardingTourLayout::OnboardingTourLayout(
    const QString& title, const QString& text, QWidget* visual, QWidget* extra, QWidget* parent)
    : QWidget(parent)
{
    auto* column = OnboardingStyle::stepColumn(this, 14);
    // Both visual and extra are used without a check, so neither may be null; a page without
    // controls still has to pass a widget.
    visual->setParent(this);
    column->addWidget(visual, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(7);
    auto* titleLabel = OnboardingStyle::label(title, 22, QFont::DemiBold, 1, this);
    titleLabel->setObjectName(QStringLiteral("pageTitle"));
    texts->addWidget(titleLabel);
    m_text = OnboardingStyle::label(text, 13, QFont::Light, 0.68, this, true);
    m_text->setContentsMargins(8, 0, 8, 0);
    texts->addWidget(m_text);
    column->addLayout(texts);
    extra->setParent(this);
    column->addWidget(extra, 0, Qt::AlignHCenter);
    // Balances the stretch that stepColumn put at the top, which centres the parts.
    column->addStretch(1);
}
