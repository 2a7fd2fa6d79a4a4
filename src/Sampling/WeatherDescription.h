#pragma once

#include <QString>
#include <QtGlobal>

// The weather vocabulary every weather display shares: a WMO weather code
// turned into a short English text and the name of the symbol drawn for it.
// The day flag only picks between sun and moon symbols for the clear and
// partly cloudy codes; every other code looks the same by day and by night.
struct WeatherDescription {
    QString text;
    QString symbol;

    // Codes outside the WMO table (negative ones and ones too large for an
    // int included) read as an en dash with the plain cloud symbol. Takes the
    // code at the width the weather record stores it, so a huge code cannot
    // wrap around into a known one.
    static WeatherDescription describe(qint64 code, bool isDay);

    bool operator==(const WeatherDescription&) const = default;
};
