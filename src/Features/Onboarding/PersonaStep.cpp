/*
 * Builds the choice screen and keeps three things in step: the stored choice, the selected flag of
 * each row and the summary beneath. Changes go through setPersona, whether from the constructor, a
 * click or a caller, but only a click also emits chosen. The rows, the sparkle and the summary
 * label must exist before setPersona runs, so the constructor calls it last.
 */
#include "Features/Onboarding/PersonaStep.h"

#include "Features/Onboarding/OnboardingStyle.h"
#include "Features/Onboarding/OnboardingTexts.h"
#include "Features/Onboarding/PersonaRow.h"
#include "Surface/Settings/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PersonaStep::PersonaStep(std::optional<Persona> persona, QWidget* parent)
    : QWidget(parent)
{
    auto* column = OnboardingStyle::stepColumn(this, 14);
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    header->addWidget(OnboardingStyle::label(QStringLiteral("What brings you to Kivo?"), 22, QFont::DemiBold, 1, this));
    header->addWidget(OnboardingStyle::label(
        QStringLiteral("Pick the one that fits and we'll set up your desktop. You can change anything later."), 13,
        QFont::Light, 0.62, this, true));
    column->addLayout(header);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(7);
    for (const Persona each : allCasesOf<Persona>()) {
        auto* row = new PersonaRow(each, this);
        row->setObjectName(QStringLiteral("persona.") + rawValue(each));
        // The state changes before the signal goes out, so a slot that reads persona() or
        // summaryText() already sees the new choice. Clicking the chosen row again does not clear
        // it; it emits chosen once more.
        connect(row, &PersonaRow::clicked, this, [this, each] {
            setPersona(each);
            Q_EMIT chosen(each);
        });
        rows->addWidget(row);
        m_rows.push_back(row);
    }
    column->addLayout(rows);

    auto* summaryBox = new QWidget(this);
    // The box keeps this height whatever the summary says, so a new text does not shift the
    // column.
    summaryBox->setFixedHeight(30);
    auto* summary = new QHBoxLayout(summaryBox);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(6);
    summary->addStretch(1);
    m_sparkle = new SymbolView(QStringLiteral("sparkles"), 10, SettingsStyle::Tone::accent, summaryBox);
    summary->addWidget(m_sparkle, 0, Qt::AlignTop);
    m_summary = OnboardingStyle::label(QString(), 11.5, QFont::Normal, 0.4, summaryBox);
    m_summary->setObjectName(QStringLiteral("personaSummary"));
    summary->addWidget(m_summary, 0, Qt::AlignTop);
    summary->addStretch(1);
    column->addWidget(summaryBox);
    column->addStretch(1);
    setPersona(persona);
}

void PersonaStep::setPersona(std::optional<Persona> persona)
{
    m_persona = persona;
    // An empty optional equals no value, so passing one deselects every row.
    for (PersonaRow* row : m_rows)
        row->setSelected(persona == row->persona());
    m_sparkle->setVisible(persona.has_value());
    if (persona) {
        m_sparkle->setFixedColor(Personas::tint(*persona));
        m_summary->setText(OnboardingTexts::personaSummary(*persona));
        OnboardingStyle::setLabelColor(m_summary, OnboardingStyle::white(0.55));
    } else {
        m_summary->setText(QStringLiteral("Not sure? Skip this and keep the classic setup."));
        OnboardingStyle::setLabelColor(m_summary, OnboardingStyle::white(0.4));
    }
}

QString PersonaStep::summaryText() const
{
    return m_summary->text();
}

// Returns null when no row carries the persona. The rows are children of this widget, so the
// pointer is good only as long as they live.
PersonaRow* PersonaStep::row(Persona persona) const
{
    for (PersonaRow* row : m_rows) {
        if (row->persona() == persona)
            return row;
    }
    return nullptr;
}
