/*
 * Converts pet kinds to their texts and back, with the switch as the source of the texts and the
 * case list as the search order.
 */
#include "Core/PetKind.h"

QString rawValue(PetKind kind)
{
    switch (kind) {
    case PetKind::cat:
        return QStringLiteral("cat");
    case PetKind::dog:
        return QStringLiteral("dog");
    case PetKind::fox:
        return QStringLiteral("fox");
    case PetKind::rabbit:
        return QStringLiteral("rabbit");
    case PetKind::monkey:
        return QStringLiteral("monkey");
    case PetKind::turtle:
        return QStringLiteral("turtle");
    }
    // Only a value outside the enumerators gets here.
    return QString();
}

template <> std::optional<PetKind> fromRawValue<PetKind>(const QString& text)
{
    // "fox" matches third; an unknown animal gives nullopt.
    return RawValues::match(allCasesOf<PetKind>(), text);
}

template <> const std::vector<PetKind>& allCasesOf<PetKind>()
{
    static const std::vector<PetKind> cases = {
        PetKind::cat,
        PetKind::dog,
        PetKind::fox,
        PetKind::rabbit,
        PetKind::monkey,
        PetKind::turtle,
    };
    return cases;
}
