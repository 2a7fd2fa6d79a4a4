#pragma once

#include "State/Persona.h"

#include <QWidget>
#include <optional>

// The notch page: any widget lives on the desktop or in the notch, drawn
// with the widgets the chosen persona puts on each.
class SurfacesStep : public QWidget
{
    Q_OBJECT
public:
    SurfacesStep(std::optional<Persona> persona, QWidget* parent = nullptr);
};
