#pragma once

#include "State/Persona.h"

#include <QWidget>
#include <optional>

// The last screen: ready, the persona's highlights as chips, and where the
// main features live. The footer's button ends the wizard or the tour.
class FinishStep : public QWidget
{
    Q_OBJECT
public:
    FinishStep(std::optional<Persona> persona, QWidget* parent = nullptr);
};
