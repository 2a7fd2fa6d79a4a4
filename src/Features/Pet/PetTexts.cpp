/*
 * Turns the pet's enum values into the words shown for them. Names are derived from the raw value
 * by one shared template, while descriptions are written out case by case, so a new kind or style
 * gets a name by itself but needs its own description here.
 */
#include "Features/Pet/PetTexts.h"

namespace {

template <typename E> QString capitalised(E value)
{
    const QString raw = rawValue(value);
    // An empty raw value stays empty, since left and mid accept a position past the end.
    return raw.left(1).toUpper() + raw.mid(1);
}

} // namespace

namespace PetTexts {

QString name(PetKind kind)
{
    return capitalised(kind);
}

QString description(PetKind kind)
{
    switch (kind) {
    case PetKind::cat:
        return QStringLiteral("A little kitten. Naps a lot.");
    case PetKind::dog:
        return QStringLiteral("Easy trot, happy tail.");
    case PetKind::fox:
        return QStringLiteral("Light on its feet, curious.");
    case PetKind::rabbit:
        return QStringLiteral("Hops, pauses, listens.");
    case PetKind::monkey:
        return QStringLiteral("Knuckle walks, sits, scratches.");
    case PetKind::turtle:
        return QStringLiteral("Slow and steady. Naps in its shell.");
    }
    // Reached only by a value without a case above, which then has an empty description.
    return QString();
}

QString name(PetStyle style)
{
    return capitalised(style);
}

QString description(PetStyle style)
{
    switch (style) {
    case PetStyle::natural:
        return QStringLiteral("True coat colors, softly lit.");
    case PetStyle::silhouette:
        return QStringLiteral("Dark shape, rim lit by your wallpaper.");
    case PetStyle::porcelain:
        return QStringLiteral("Pale and sculpted, like a figurine.");
    case PetStyle::line:
        return QStringLiteral("A single fine contour.");
    }
    return QString();
}

QString name(PetSize size)
{
    return capitalised(size);
}

} // namespace PetTexts
