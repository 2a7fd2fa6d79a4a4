/*
 * Ties each live wallpaper scene to its fixed text and back, and derives the displayed name from
 * that text. The switch in rawValue is the one place where the texts are written. Reading a text
 * walks the list from allCasesOf and compares it with each scene's rawValue, so a new scene has to
 * go into both the switch and the list.
 */
#include "Core/LiveWallpaperID.h"

QString rawValue(LiveWallpaperID scene)
{
    switch (scene) {
    case LiveWallpaperID::aurora:
        return QStringLiteral("aurora");
    case LiveWallpaperID::lumen:
        return QStringLiteral("lumen");
    case LiveWallpaperID::tide:
        return QStringLiteral("tide");
    case LiveWallpaperID::dunes:
        return QStringLiteral("dunes");
    case LiveWallpaperID::nightfall:
        return QStringLiteral("nightfall");
    case LiveWallpaperID::fireflies:
        return QStringLiteral("fireflies");
    case LiveWallpaperID::snowfall:
        return QStringLiteral("snowfall");
    case LiveWallpaperID::ripple:
        return QStringLiteral("ripple");
    case LiveWallpaperID::orbit:
        return QStringLiteral("orbit");
    case LiveWallpaperID::bloom:
        return QStringLiteral("bloom");
    case LiveWallpaperID::breathe:
        return QStringLiteral("breathe");
    case LiveWallpaperID::jellies:
        return QStringLiteral("jellies");
    case LiveWallpaperID::mist:
        return QStringLiteral("mist");
    case LiveWallpaperID::rain:
        return QStringLiteral("rain");
    }
    // Reached only by a value with no case above. Such a value in the list would match an empty
    // text, because QString treats null and empty as equal.
    return QString();
}

template <> std::optional<LiveWallpaperID> fromRawValue<LiveWallpaperID>(const QString& text)
{
    // "tide" is found on the third comparison; "Tide" runs through the list and gives nullopt.
    return RawValues::match(allCasesOf<LiveWallpaperID>(), text);
}

template <> const std::vector<LiveWallpaperID>& allCasesOf<LiveWallpaperID>()
{
    // Built on the first call and kept until exit, so the returned reference stays valid. The
    // order must follow the enum by hand.
    static const std::vector<LiveWallpaperID> cases = {
        LiveWallpaperID::aurora,
        LiveWallpaperID::lumen,
        LiveWallpaperID::tide,
        LiveWallpaperID::dunes,
        LiveWallpaperID::nightfall,
        LiveWallpaperID::fireflies,
        LiveWallpaperID::snowfall,
        LiveWallpaperID::ripple,
        LiveWallpaperID::orbit,
        LiveWallpaperID::bloom,
        LiveWallpaperID::breathe,
        LiveWallpaperID::jellies,
        LiveWallpaperID::mist,
        LiveWallpaperID::rain,
    };
    return cases;
}

QString title(LiveWallpaperID scene)
{
    // Every title is the capitalised raw value except the jellyfish scene's.
    if (scene == LiveWallpaperID::jellies)
        return QStringLiteral("Jellyfish");
    const QString raw = rawValue(scene);
    // "nightfall" becomes "N" + "ightfall"; an empty raw value stays empty.
    return raw.left(1).toUpper() + raw.mid(1);
}
