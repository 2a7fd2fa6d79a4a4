/*
 * Sets the stage up in portrait mode, starting as a cat, and turns each showPet() call into one
 * fresh config for apply().
 */
#include "Features/Pet/PetPortraitView.h"

PetPortraitView::PetPortraitView(Clock& clock, PetRandom& random, QWidget* parent)
    : PetStageView(Mode::portrait, PetKind::cat, clock, random, parent)
{
}

void PetPortraitView::showPet(PetKind kind, PetStyle style, const QColor& accent, double height, bool animated)
{
    setAnimated(animated);
    PetStageConfig config;
    config.kind = kind;
    config.style = style;
    config.accent = accent;
    config.height = height;
    apply(config);
}
