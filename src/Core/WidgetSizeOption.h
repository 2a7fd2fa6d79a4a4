#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>

// The size of one widget; the desktop composition scales the widget by it.
enum class WidgetSizeOption { small, medium, large };

QString rawValue(WidgetSizeOption size);
template <> std::optional<WidgetSizeOption> fromRawValue<WidgetSizeOption>(const QString& text);
template <> const std::vector<WidgetSizeOption>& allCasesOf<WidgetSizeOption>();

inline size_t qHash(WidgetSizeOption size, size_t seed = 0) noexcept
{
    return ::qHash(int(size), seed);
}
