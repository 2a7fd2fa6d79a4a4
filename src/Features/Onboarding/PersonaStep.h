#pragma once

#include "State/Persona.h"

#include <QWidget>
#include <optional>
#include <vector>

class PersonaRow;
class QLabel;
class SymbolView;

// The persona screen: five rows to choose from and one line saying what
// the choice turns on. It only reports the choice; the wizard applies it
// when the user moves on.
class PersonaStep : public QWidget
{
    Q_OBJECT
public:
    PersonaStep(std::optional<Persona> persona, QWidget* parent = nullptr);

    std::optional<Persona> persona() const { return m_persona; }
    void setPersona(std::optional<Persona> persona);
    QString summaryText() const;
    PersonaRow* row(Persona persona) const;

Q_SIGNALS:
    void chosen(Persona persona);

private:
    std::optional<Persona> m_persona;
    std::vector<PersonaRow*> m_rows;
    SymbolView* m_sparkle;
    QLabel* m_summary;
};
