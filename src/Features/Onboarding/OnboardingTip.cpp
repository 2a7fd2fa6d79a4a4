/*
 * Lays out a symbol in a narrow fixed column and a wrapping sentence in the width that remains.
 */
#include "Features/Onboarding/OnboardingTip.h"

#include "Features/Onboarding/OnboardingStyle.h"
#include "Surface/Settings/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>

OnboardingTip::OnboardingTip(const QString& symbol, const QString& text, const QColor& accent, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(11);
    auto* box = new QWidget(this);
    // The fixed width lines up the sentences of stacked tips whatever their symbols; the side
    // margins leave 20 - 6 = 14 for a symbol of size 13.
    box->setFixedWidth(20);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(3, 1, 3, 0);
    m_symbol = new SymbolView(symbol, 13, SettingsStyle::Tone::accent, box);
    QColor tinted = accent;
    tinted.setAlphaF(0.85f);
    m_symbol->setFixedColor(tinted);
    boxLayout->addWidget(m_symbol, 0, Qt::AlignTop | Qt::AlignHCenter);
    // Takes the spare height, so the symbol stays beside the first line when the sentence wraps.
    boxLayout->addStretch(1);
    row->addWidget(box);
    m_text = OnboardingStyle::label(text, 12.5, QFont::Light, 0.72, this, true, Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(m_text, 1);
}

QString OnboardingTip::text() const
{
    return m_text->text();
}
