#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>

// How a countdown event repeats.
enum class CountdownRecurrence { none, weekly, monthly, yearly };

QString rawValue(CountdownRecurrence recurrence);
template <> std::optional<CountdownRecurrence> fromRawValue<CountdownRecurrence>(const QString& text);
template <> const std::vector<CountdownRecurrence>& allCasesOf<CountdownRecurrence>();

inline size_t qHash(CountdownRecurrence recurrence, size_t seed = 0) noexcept
{
    return ::qHash(int(recurrence), seed);
}
