#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>

// Where a widget shows: nowhere, on the desktop (always), or in the notch panel.
enum class WidgetPlacement { off, always, notch };

QString rawValue(WidgetPlacement placement);
template <> std::optional<WidgetPlacement> fromRawValue<WidgetPlacement>(const QString& text);
template <> const std::vector<WidgetPlacement>& allCasesOf<WidgetPlacement>();

// The reading used for stored placement maps: "off" and "notch" are taken as
// they are and every other text shows the widget on the desktop, so a damaged
// or unknown entry never hides a widget.
WidgetPlacement widgetPlacementLenient(const QString& text);

inline size_t qHash(WidgetPlacement placement, size_t seed = 0) noexcept
{
    return ::qHash(int(placement), seed);
}
