#pragma once

#include "Core/RawValue.h"

#include <QHashFunctions>

// The animated scenes of the live wallpaper. The declaration order is the
// order in which menus list them.
enum class LiveWallpaperID {
    aurora,
    lumen,
    tide,
    dunes,
    nightfall,
    fireflies,
    snowfall,
    ripple,
    orbit,
    bloom,
    breathe,
    jellies,
    mist,
    rain
};

QString rawValue(LiveWallpaperID scene);
template <> std::optional<LiveWallpaperID> fromRawValue<LiveWallpaperID>(const QString& text);
template <> const std::vector<LiveWallpaperID>& allCasesOf<LiveWallpaperID>();

// The name a scene is shown with.
QString title(LiveWallpaperID scene);

inline size_t qHash(LiveWallpaperID scene, size_t seed = 0) noexcept
{
    return ::qHash(int(scene), seed);
}
