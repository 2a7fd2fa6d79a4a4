#pragma once

#include "Ui/Framing/FramingSettings.h"

#include <QLocale>
#include <QString>
#include <limits>
#include <ostream>

// The values no figure should be shown as.
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Fixed settings, so no expectation depends on the machine's locale or the
// stored preferences.
inline FramingSettings usSettings(UnitSystem units = UnitSystem::metric)
{
    return FramingSettings {units, false, QLocale(QLocale::English, QLocale::UnitedStates)};
}

inline FramingSettings systemFormatSettings(const QLocale& locale, UnitSystem units = UnitSystem::metric)
{
    return FramingSettings {units, true, locale};
}
