/*
 * Turns a weather code into display text and a symbol name through a chain of tests in which the
 * first match returns; no two tests overlap, so their order does not affect the result.
 */
#include "Sampling/WeatherDescription.h"

WeatherDescription WeatherDescription::describe(qint64 code, bool isDay)
{
    const auto same = [](const char* words, const char* glyph) {
        return WeatherDescription {QString::fromUtf8(words), QString::fromLatin1(glyph)};
    };
    const auto dayNight = [isDay](const char* words, const char* daySymbol, const char* nightSymbol) {
        return WeatherDescription {QString::fromUtf8(words), QString::fromLatin1(isDay ? daySymbol : nightSymbol)};
    };

    if (code == 0)
        return dayNight("Clear", "sun.max.fill", "moon.stars.fill");
    if (code == 1 || code == 2)
        return dayNight("Partly cloudy", "cloud.sun.fill", "cloud.moon.fill");
    if (code == 3)
        return same("Overcast", "cloud.fill");
    if (code == 45 || code == 48)
        return same("Foggy", "cloud.fog.fill");
    // The range tests also take the codes between the listed steps: 54 reads as drizzle, while 58
    // to 60 match nothing and fall through to the end.
    if (code >= 51 && code <= 57)
        return same("Drizzle", "cloud.drizzle.fill");
    if (code >= 61 && code <= 67)
        return same("Rain", "cloud.rain.fill");
    if (code >= 71 && code <= 77)
        return same("Snow", "cloud.snow.fill");
    if (code >= 80 && code <= 82)
        return same("Showers", "cloud.heavyrain.fill");
    if (code == 85 || code == 86)
        return same("Snow showers", "cloud.snow.fill");
    if (code == 95)
        return same("Thunderstorm", "cloud.bolt.fill");
    if (code == 96 || code == 99)
        return same("Hailstorm", "cloud.bolt.rain.fill");
    // Reached by gaps such as 60 or 97 as well as by -1. The dash is not ASCII, which is why the
    // texts are decoded as UTF-8.
    return same("\u2013", "cloud.fill");
}
