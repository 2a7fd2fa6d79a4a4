/*
 * Converts the layout modes to their texts and back.
 */
#include "Core/WidgetLayoutMode.h"

QString rawValue(WidgetLayoutMode mode)
{
    switch (mode) {
    case WidgetLayoutMode::automatic:
        // The text differs from the enumerator's name: "auto" reads back as automatic, while
        // "automatic" matches nothing. Changing it would orphan values already stored.
        return QStringLiteral("auto");
    case WidgetLayoutMode::manual:
        return QStringLiteral("manual");
    }
    return QString();
}

template <> std::optional<WidgetLayoutMode> fromRawValue<WidgetLayoutMode>(const QString& text)
{
    return RawValues::match(allCasesOf<WidgetLayoutMode>(), text);
}

template <> const std::vector<WidgetLayoutMode>& allCasesOf<WidgetLayoutMode>()
{
    static const std::vector<WidgetLayoutMode> cases = {
        WidgetLayoutMode::automatic,
        WidgetLayoutMode::manual,
    };
    return cases;
}
