/*
 * Stacks a caption and two bars, then derives both bars from a single moment through ProgressMath.
 * Listeners are told only after both bars are set, so they see year and month in step.
 */
#include "Features/System/ProgressWidget.h"

#include "Ui/ProgressBarRow.h"
#include "Ui/ProgressMath.h"
#include "Ui/SectionLabel.h"

#include <QVBoxLayout>
#include <tuple>

ProgressWidget::ProgressWidget(const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_year(new ProgressBarRow(palette, this))
    , m_month(new ProgressBarRow(palette, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    layout->addWidget(new SectionLabel(QStringLiteral("Time passing"), palette, this), 0, Qt::AlignLeft);
    layout->addWidget(m_year, 0, Qt::AlignLeft);
    layout->addWidget(m_month, 0, Qt::AlignLeft);
}

void ProgressWidget::setNow(const QDateTime& now, const QLocale& locale)
{
    // Reads what the rows hold rather than the time passed in, so a new time that leaves labels
    // and fractions equal counts as no change.
    const auto drawn
        = [this] { return std::tuple(m_year->label(), m_year->fraction(), m_month->label(), m_month->fraction()); };
    const auto before = drawn();
    m_year->set(ProgressMath::yearLabel(now), ProgressMath::yearFraction(now));
    m_month->set(ProgressMath::monthName(now, locale), ProgressMath::monthFraction(now));
    if (drawn() != before)
        Q_EMIT contentChanged();
}
