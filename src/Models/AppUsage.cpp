#include "Models/AppUsage.h"

size_t qHash(const AppUsage& usage, size_t seed) noexcept
{
    // The presence of the icon path is hashed on its own so an absent path and
    // an empty one hash apart, as they compare apart.
    return qHashMulti(seed, usage.bundleID, usage.name, usage.seconds, usage.iconPath.has_value(),
        usage.iconPath.value_or(QString()));
}
