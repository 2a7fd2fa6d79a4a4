/*
 * Converts background modes to their raw text and back. Reading passes the list of cases to
 * RawValues::match, so a new mode needs both a branch in the switch and an entry in that list.
 */
#include "Core/BackgroundMode.h"

QString rawValue(BackgroundMode mode)
{
    switch (mode) {
    case BackgroundMode::live:
        return QStringLiteral("live");
    case BackgroundMode::solid:
        return QStringLiteral("solid");
    case BackgroundMode::automatic:
        return QStringLiteral("auto");
    case BackgroundMode::transparent:
        return QStringLiteral("transparent");
    case BackgroundMode::custom:
        return QStringLiteral("custom");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; having no default
    // lets compilers warn about an unhandled mode.
    return QString();
}

template <> std::optional<BackgroundMode> fromRawValue<BackgroundMode>(const QString& text)
{
    return RawValues::match(allCasesOf<BackgroundMode>(), text);
}

template <> const std::vector<BackgroundMode>& allCasesOf<BackgroundMode>()
{
    static const std::vector<BackgroundMode> cases = {
        BackgroundMode::live,
        BackgroundMode::solid,
        BackgroundMode::automatic,
        BackgroundMode::transparent,
        BackgroundMode::custom,
    };
    return cases;
}
