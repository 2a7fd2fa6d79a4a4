#pragma once

#include "Models/AirQualityInfo.h"
#include "Models/DeviceBattery.h"
#include "Models/SolarInfo.h"
#include "Models/WeatherInfo.h"
#include "Ui/CalmLine.h"
#include "Ui/ChipGrid.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <optional>

// What the sun, air-quality, devices and weather lines show, from the model
// alone. Times are shown in local time.
namespace OutdoorTexts {

// "Sunset in 1h 30m · 6:20 PM" (or "· 18:20" on the 24-hour clock), the same
// for the sunrise once the sunset has passed, "The sun is down for the day"
// when both have passed, nothing without sun times.
std::optional<QString> sunText(
    const SolarInfo& solar, const QDateTime& now, bool use24HourClock, const QLocale& locale = QLocale());
CalmLine::Content sunLine(
    const SolarInfo& solar, const QDateTime& now, bool use24HourClock, const QLocale& locale = QLocale());

// The US air-quality category of an index: "good air" up to 50, ...,
// "hazardous air" above 300.
QString airQualityBand(qint64 aqi);
// "AQI 42 · good air", or the waiting sentence before the first reading.
QString airQualityText(const std::optional<AirQualityInfo>& airQuality);
CalmLine::Content airQualityLine(const std::optional<AirQualityInfo>& airQuality);

// One chip per accessory, in list order: its symbol and "Name 80%".
QList<ChipGrid::Item> deviceChips(const QList<DeviceBattery>& devices);

// The weather line's symbol: "location.slash" without weather, else the
// symbol of its code by day or night.
QString weatherSymbol(const std::optional<WeatherInfo>& weather);

} // namespace OutdoorTexts
