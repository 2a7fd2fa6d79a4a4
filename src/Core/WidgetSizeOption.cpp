/*
 * Converts widget sizes to texts and back, searching the listed sizes for the one whose raw value
 * equals the text.
 */
#include "Core/WidgetSizeOption.h"

QString rawValue(WidgetSizeOption size)
{
    switch (size) {
    case WidgetSizeOption::small:
        return QStringLiteral("small");
    case WidgetSizeOption::medium:
        return QStringLiteral("medium");
    case WidgetSizeOption::large:
        return QStringLiteral("large");
    }
    // A listed size without a case above would yield this null string and be matched by an empty
    // text.
    return QString();
}

template <> std::optional<WidgetSizeOption> fromRawValue<WidgetSizeOption>(const QString& text)
{
    return RawValues::match(allCasesOf<WidgetSizeOption>(), text);
}

template <> const std::vector<WidgetSizeOption>& allCasesOf<WidgetSizeOption>()
{
    static const std::vector<WidgetSizeOption> cases = {
        WidgetSizeOption::small,
        WidgetSizeOption::medium,
        WidgetSizeOption::large,
    };
    return cases;
}
