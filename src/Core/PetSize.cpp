/*
 * Converts pet sizes to texts and back by comparing against each listed size.
 */
#include "Core/PetSize.h"

QString rawValue(PetSize size)
{
    switch (size) {
    case PetSize::small:
        return QStringLiteral("small");
    case PetSize::medium:
        return QStringLiteral("medium");
    case PetSize::large:
        return QStringLiteral("large");
    }
    return QString();
}

template <> std::optional<PetSize> fromRawValue<PetSize>(const QString& text)
{
    // "large" is found last, after two failed comparisons; "Large" gives nullopt.
    return RawValues::match(allCasesOf<PetSize>(), text);
}

template <> const std::vector<PetSize>& allCasesOf<PetSize>()
{
    // A size left out here could be written but not read back.
    static const std::vector<PetSize> cases = {
        PetSize::small,
        PetSize::medium,
        PetSize::large,
    };
    return cases;
}
