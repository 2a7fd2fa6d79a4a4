#include "Wallpapers/Engine/LiveWallpaper.h"

namespace {

struct SceneTexts {
    const char* mood;
    const char* blurb;
};

SceneTexts texts(LiveWallpaperID scene)
{
    switch (scene) {
    case LiveWallpaperID::aurora:
        return {"Moody", "Northern lights ripple over a quiet night sky."};
    case LiveWallpaperID::lumen:
        return {"Bright", "Soft fields of color that drift and blend."};
    case LiveWallpaperID::tide:
        return {"Calm", "Slow swells under the moon at dusk."};
    case LiveWallpaperID::dunes:
        return {"Warm", "Golden light sweeps across desert dunes."};
    case LiveWallpaperID::nightfall:
        return {"Starry", "Mountain ridges under a sky full of stars."};
    case LiveWallpaperID::fireflies:
        return {"Cozy", "Fireflies drift through the forest at dusk."};
    case LiveWallpaperID::snowfall:
        return {"Quiet", "Snow drifts down over blue-hour hills."};
    case LiveWallpaperID::ripple:
        return {"Mindful", "Gentle ripples spread across still water."};
    case LiveWallpaperID::orbit:
        return {"Focus", "Small worlds glide along quiet orbits."};
    case LiveWallpaperID::bloom:
        return {"Fresh", "Cherry petals float through a pastel sunrise."};
    case LiveWallpaperID::breathe:
        return {"Calming", "A soft glow that rises and falls six times a minute. Breathe along."};
    case LiveWallpaperID::jellies:
        return {"Dreamy", "Jellyfish drift upward through quiet blue water."};
    case LiveWallpaperID::mist:
        return {"Serene", "Mist drifts over a still lake at first light."};
    case LiveWallpaperID::rain:
        return {"Soothing", "Soft rain on a calm lake as the far lights come on."};
    }
    return {"", ""};
}

QColor hex(quint32 rgb, double alpha = 1.0)
{
    QColor color = QColor::fromRgb(QRgb(0xFF000000u | rgb));
    color.setAlphaF(float(alpha));
    return color;
}

QColor white(double alpha)
{
    return hex(0xFFFFFF, alpha);
}

QColor black(double alpha)
{
    return hex(0x000000, alpha);
}

} // namespace

QString blurb(LiveWallpaperID scene)
{
    return QString::fromUtf8(texts(scene).blurb);
}

QString mood(LiveWallpaperID scene)
{
    return QString::fromUtf8(texts(scene).mood);
}

SceneColors sceneColors(LiveWallpaperID scene)
{
    switch (scene) {
    case LiveWallpaperID::aurora:
        return {hex(0x060B1A), hex(0x02040A), hex(0x5EE6B8), white(0.94), black(0.26)};
    case LiveWallpaperID::lumen:
        return {hex(0x14123A), hex(0x0A0C24), hex(0xFFB08A), white(0.94), black(0.24)};
    case LiveWallpaperID::tide:
        return {hex(0x141A3A), hex(0x0A0B1A), hex(0xF2B39A), white(0.94), black(0.26)};
    case LiveWallpaperID::dunes:
        return {hex(0x3A1F3C), hex(0x2A1420), hex(0xFFC27A), white(0.95), hex(0x2A1420, 0.34)};
    case LiveWallpaperID::nightfall:
        return {hex(0x070B1F), hex(0x04050D), hex(0xA9B4FF), white(0.94), black(0.28)};
    case LiveWallpaperID::fireflies:
        return {hex(0x0C1426), hex(0x05090D), hex(0xD8F27A), white(0.94), black(0.28)};
    case LiveWallpaperID::snowfall:
        return {hex(0x16213F), hex(0x1D2A4A), hex(0xA8C8F0), white(0.95), hex(0x0E1630, 0.32)};
    case LiveWallpaperID::ripple:
        return {hex(0x0A2026), hex(0x061418), hex(0x7FE0CC), white(0.94), black(0.26)};
    case LiveWallpaperID::orbit:
        return {hex(0x090B16), hex(0x05060C), hex(0xB9A6FF), white(0.93), white(0.05)};
    case LiveWallpaperID::bloom:
        return {hex(0xC9D2F0), hex(0xF6D9D8), hex(0xC64B7C), hex(0x2B2238, 0.90), white(0.38)};
    case LiveWallpaperID::breathe:
        return {hex(0x17163A), hex(0x0E2633), hex(0x9FE6DA), white(0.94), black(0.24)};
    case LiveWallpaperID::jellies:
        return {hex(0x0C3050), hex(0x030D1C), hex(0x8AD8F5), white(0.94), black(0.26)};
    case LiveWallpaperID::mist:
        return {hex(0x3E4F75), hex(0x2E3756), hex(0xF4C9B6), white(0.95), hex(0x1E2440, 0.30)};
    case LiveWallpaperID::rain:
        return {hex(0x1A1F33), hex(0x0E111C), hex(0xFFC88A), white(0.94), black(0.28)};
    }
    return {};
}
