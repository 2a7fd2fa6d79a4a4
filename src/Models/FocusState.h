#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>
#include <QString>

// The system's do-not-disturb mode as last read.
enum class FocusState { off, on, unknown };

QString rawValue(FocusState state);

// Exact, case-sensitive match on the raw value; any other text gives no value.
template <> std::optional<FocusState> fromRawValue<FocusState>(const QString& text);
template <> const std::vector<FocusState>& allCasesOf<FocusState>();

inline size_t qHash(FocusState state, size_t seed = 0) noexcept
{
    return ::qHash(int(state), seed);
}
