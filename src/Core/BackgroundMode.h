#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>

// What the desktop windows paint behind the widgets.
// The case for the raw value "auto" is called automatic ("auto" is a C++ keyword).
enum class BackgroundMode { live, solid, automatic, transparent, custom };

QString rawValue(BackgroundMode mode);
template <> std::optional<BackgroundMode> fromRawValue<BackgroundMode>(const QString& text);
template <> const std::vector<BackgroundMode>& allCasesOf<BackgroundMode>();

inline size_t qHash(BackgroundMode mode, size_t seed = 0) noexcept
{
    return ::qHash(int(mode), seed);
}
