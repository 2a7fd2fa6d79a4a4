#pragma once

#include "Features/Pet/PetParts.h"

#include <QPointF>

struct PetFrame;
struct PetSpecies;

// Turns one frame of the pet into drawable outlines. Pure: the same species,
// frame, origin (the canvas point under the pet, y down) and unit (canvas
// points per species unit) always give the same parts.
class PetRig
{
public:
    static PetParts build(const PetSpecies& species, const PetFrame& frame, QPointF origin, double unit);
};
