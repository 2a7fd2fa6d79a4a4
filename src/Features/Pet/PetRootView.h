#pragma once

#include "Core/PetSize.h"
#include "Features/Pet/PetServices.h"
#include "Features/Pet/PetStageConfig.h"
#include "Platform/Screens.h"

#include <QWidget>

class PetStageView;

// The content of one pet window: gathers the pet's configuration from the
// preferences, the model, the screen and the cue box, and hands it to the
// stage that fills the window, again whenever any of them changes. While the
// pet is off the view stays fully transparent and runs no frames.
class PetRootView : public QWidget
{
    Q_OBJECT
public:
    PetRootView(const PetServices& services, const ScreenInfo& screen, QWidget* parent = nullptr);

    // The configuration as the sources say now.
    PetStageConfig currentConfig() const;
    PetStageView* stage() const { return m_stage; }

    // The pet height of a size, in points.
    static double heightOf(PetSize size);

private:
    void refresh();

    PetServices m_services;
    ScreenInfo m_screen;
    PetStageView* m_stage = nullptr;
};
