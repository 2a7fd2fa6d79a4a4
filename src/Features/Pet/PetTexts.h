#pragma once

#include "Core/PetKind.h"
#include "Core/PetSize.h"
#include "Core/PetStyle.h"

#include <QString>

// What the pet's choices are called where the user picks them.
namespace PetTexts {

QString name(PetKind kind);
QString description(PetKind kind);
QString name(PetStyle style);
QString description(PetStyle style);
// The raw value with a capital initial: "Small", "Medium", "Large".
QString name(PetSize size);

} // namespace PetTexts
