#pragma once

#include "State/Persona.h"

#include <QAbstractButton>

// One persona of the persona screen: its tile, title and line, and a check
// mark once chosen, all in the persona's own tint.
class PersonaRow : public QAbstractButton
{
    Q_OBJECT
public:
    PersonaRow(Persona persona, QWidget* parent = nullptr);

    Persona persona() const { return m_persona; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return QSize(440, 52); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Persona m_persona;
    bool m_selected = false;
};
