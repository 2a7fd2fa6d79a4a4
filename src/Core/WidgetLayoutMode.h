#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>

// How the desktop orders widgets: the built-in order, or the user's own.
// The first case is called automatic because its raw value "auto" is a C++ keyword.
enum class WidgetLayoutMode { automatic, manual };

QString rawValue(WidgetLayoutMode mode);
template <> std::optional<WidgetLayoutMode> fromRawValue<WidgetLayoutMode>(const QString& text);
template <> const std::vector<WidgetLayoutMode>& allCasesOf<WidgetLayoutMode>();

inline size_t qHash(WidgetLayoutMode mode, size_t seed = 0) noexcept
{
    return ::qHash(int(mode), seed);
}
