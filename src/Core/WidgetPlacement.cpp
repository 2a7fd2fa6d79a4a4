/*
 * Converts widget placements to texts and back, with a strict reading that can fail and a lenient
 * one that cannot.
 */
#include "Core/WidgetPlacement.h"

QString rawValue(WidgetPlacement placement)
{
    switch (placement) {
    case WidgetPlacement::off:
        return QStringLiteral("off");
    case WidgetPlacement::always:
        return QStringLiteral("always");
    case WidgetPlacement::notch:
        return QStringLiteral("notch");
    }
    return QString();
}

template <> std::optional<WidgetPlacement> fromRawValue<WidgetPlacement>(const QString& text)
{
    // The strict reading: "Off" gives nullopt here, so the caller has to handle that.
    return RawValues::match(allCasesOf<WidgetPlacement>(), text);
}

template <> const std::vector<WidgetPlacement>& allCasesOf<WidgetPlacement>()
{
    static const std::vector<WidgetPlacement> cases = {
        WidgetPlacement::off,
        WidgetPlacement::always,
        WidgetPlacement::notch,
    };
    return cases;
}

WidgetPlacement widgetPlacementLenient(const QString& text)
{
    if (text == QLatin1String("off"))
        return WidgetPlacement::off;
    if (text == QLatin1String("notch"))
        return WidgetPlacement::notch;
    // Takes "always" itself as well as an empty text or "Off", since the comparisons above are
    // case-sensitive.
    return WidgetPlacement::always;
}
