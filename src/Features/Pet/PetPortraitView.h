#pragma once

#include "Features/Pet/PetStageView.h"

// A still or moving picture of the pet standing in the middle of an ordinary
// widget (the settings pane's cards). It never travels and always faces
// right; moving, it walks and looks about on the spot.
class PetPortraitView : public PetStageView
{
    Q_OBJECT
public:
    PetPortraitView(Clock& clock, PetRandom& random, QWidget* parent = nullptr);

    void showPet(PetKind kind, PetStyle style, const QColor& accent, double height, bool animated);
};
