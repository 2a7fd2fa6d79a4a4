/*
 * Declares the pet's drawing styles, their text conversions and a hash.
 */
#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>

// The drawing styles of the desktop pet.
enum class PetStyle { natural, silhouette, porcelain, line };

QString rawValue(PetStyle style);
template <> std::optional<PetStyle> fromRawValue<PetStyle>(const QString& text);
template <> const std::vector<PetStyle>& allCasesOf<PetStyle>();

// Found by argument-dependent lookup, which lets the enum serve as a QHash or QSet key.
inline size_t qHash(PetStyle style, size_t seed = 0) noexcept
{
    return ::qHash(int(style), seed);
}
