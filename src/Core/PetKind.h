/*
 * Declares the pet kinds with their text conversions and a hash.
 */
#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>

// The animals the desktop pet can be.
enum class PetKind { cat, dog, fox, rabbit, monkey, turtle };

QString rawValue(PetKind kind);
template <> std::optional<PetKind> fromRawValue<PetKind>(const QString& text);
template <> const std::vector<PetKind>& allCasesOf<PetKind>();

inline size_t qHash(PetKind kind, size_t seed = 0) noexcept
{
    // The cast selects the int overload; passing kind itself would call this function again
    // without end.
    return ::qHash(int(kind), seed);
}
