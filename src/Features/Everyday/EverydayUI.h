#pragma once

#include "Core/UnitSystem.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The two texts the everyday widgets share: a clock time and a temperature.
namespace EverydayUI {

// "HH:mm" with use24h, else "h:mm a" (2:05 PM), in the zone and the user's locale.
QString time(const QDateTime& moment, bool use24h, const QTimeZone& zone = QTimeZone::systemTimeZone());

// Whole degrees with the degree sign and no unit letter; Fahrenheit for the
// imperial system. Halves round away from zero (-0.5 reads -1°).
QString temperature(double celsius, UnitSystem units);

} // namespace EverydayUI
