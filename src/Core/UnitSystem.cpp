/*
 * Converts the unit systems to their texts and back through the shared linear match.
 */
#include "Core/UnitSystem.h"

QString rawValue(UnitSystem system)
{
    switch (system) {
    case UnitSystem::metric:
        return QStringLiteral("metric");
    case UnitSystem::imperial:
        return QStringLiteral("imperial");
    }
    // No default above, so compilers can warn when a new enumerator lacks its text.
    return QString();
}

template <> std::optional<UnitSystem> fromRawValue<UnitSystem>(const QString& text)
{
    return RawValues::match(allCasesOf<UnitSystem>(), text);
}

template <> const std::vector<UnitSystem>& allCasesOf<UnitSystem>()
{
    static const std::vector<UnitSystem> cases = {
        UnitSystem::metric,
        UnitSystem::imperial,
    };
    return cases;
}
