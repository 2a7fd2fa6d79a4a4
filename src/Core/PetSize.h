/*
 * Declares the pet sizes, their text conversions and a hash.
 */
#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>

// How large the desktop pet is drawn.
enum class PetSize { small, medium, large };

QString rawValue(PetSize size);
template <> std::optional<PetSize> fromRawValue<PetSize>(const QString& text);
template <> const std::vector<PetSize>& allCasesOf<PetSize>();

inline size_t qHash(PetSize size, size_t seed = 0) noexcept
{
    // Hashes the position in the enum: large goes in as 2.
    return ::qHash(int(size), seed);
}
