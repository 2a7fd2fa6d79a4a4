#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>

// The units in which widgets show measures such as temperatures and amounts of water.
enum class UnitSystem { metric, imperial };

QString rawValue(UnitSystem system);
template <> std::optional<UnitSystem> fromRawValue<UnitSystem>(const QString& text);
template <> const std::vector<UnitSystem>& allCasesOf<UnitSystem>();

inline size_t qHash(UnitSystem system, size_t seed = 0) noexcept
{
    return ::qHash(int(system), seed);
}
