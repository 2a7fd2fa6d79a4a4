#pragma once

#include "State/Persona.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class SymbolView;

// The settings card that offers the five personas: a click asks for
// confirmation, and Apply installs the persona's widgets, wallpaper and pet.
// The card starts with the persona stored from the last time one was
// applied.
class PersonaPresetsCard : public QWidget
{
    Q_OBJECT
public:
    // Asks the user; true means apply.
    using Confirm = std::function<bool(QWidget* parent, const QString& title, const QString& message)>;

    PersonaPresetsCard(
        std::optional<Persona> applied, std::function<void(Persona)> apply, Confirm confirm, QWidget* parent = nullptr);

    static QString confirmationTitle(Persona persona);
    static QString confirmationMessage(Persona persona);
    // The button's label: the title, "Calm" for the calm persona.
    static QString buttonLabel(Persona persona);

    std::optional<Persona> applied() const { return m_applied; }
    std::optional<Persona> hovered() const { return m_hovered; }
    QWidget* button(Persona persona) const;
    // What the detail line shows now; empty when it is hidden.
    QString detailText() const;

    // A button was clicked (the buttons call it; tests too).
    void choose(Persona persona);
    void hover(Persona persona, bool inside);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    std::function<void(Persona)> m_apply;
    Confirm m_confirm;
    std::optional<Persona> m_applied;
    std::optional<Persona> m_hovered;
    std::vector<QWidget*> m_buttons;
    QWidget* m_detail;
    SymbolView* m_detailIcon;
    QLabel* m_detailText;
};
