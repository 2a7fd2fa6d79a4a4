/*
 * Turns the outdoor readings into display text: a countdown to sunset or sunrise, an air-quality
 * sentence, battery chips and a weather symbol. The line builders wrap the matching text builder
 * and add an icon, and also supply the sentence shown while a reading is missing. Nothing is
 * stored; the caller passes in the current time, so the same input gives the same text.
 */
#include "Features/System/OutdoorTexts.h"

#include "Sampling/WeatherDescription.h"
#include "Ui/Framing/InlineSeparator.h"
#include "Ui/Framing/StatFraming.h"

namespace {

// Expects moment to lie after now, which sunText checks first, so the minute count is not
// negative.
QString countdownTo(
    const QString& lead, const QDateTime& now, const QDateTime& moment, bool use24HourClock, const QLocale& locale)
{
    // Whole minutes, cut: 90 min 59 s ahead still reads 1h 30m.
    const qint64 minutes = now.secsTo(moment) / 60;
    const QString format = use24HourClock ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP");
    return lead + StatFraming::shortDuration(minutes) + InlineSeparator::text()
        + locale.toString(moment.toLocalTime().time(), format);
}

} // namespace

// The sunset is tried first, so the sunrise is named only when the sunset is missing, invalid or
// not later than now. A moment equal to now counts as passed.
std::optional<QString> OutdoorTexts::sunText(
    const SolarInfo& solar, const QDateTime& now, bool use24HourClock, const QLocale& locale)
{
    const auto isAhead
        = [&now](const std::optional<QDateTime>& moment) { return moment && moment->isValid() && *moment > now; };
    if (isAhead(solar.sunset))
        return countdownTo(QStringLiteral("Sunset in "), now, *solar.sunset, use24HourClock, locale);
    if (isAhead(solar.sunrise))
        return countdownTo(QStringLiteral("Sunrise in "), now, *solar.sunrise, use24HourClock, locale);
    // Reached when nothing lies ahead. A lone sunrise that has passed does not count here and
    // gives no text.
    if (solar.sunset)
        return QStringLiteral("The sun is down for the day");
    return std::nullopt;
}

CalmLine::Content OutdoorTexts::sunLine(
    const SolarInfo& solar, const QDateTime& now, bool use24HourClock, const QLocale& locale)
{
    // The icon stays the same when the text counts down to the sunrise.
    return {sunText(solar, now, use24HourClock, locale).value_or(QStringLiteral("Sunset will appear with location")),
        QStringLiteral("sunset"), std::nullopt};
}

QString OutdoorTexts::airQualityBand(qint64 aqi)
{
    // Upper bounds are inclusive and tested in rising order, so each test relies on the ones
    // before it: 100 is still moderate, 101 falls through to the next band.
    if (aqi <= 50)
        return QStringLiteral("good air");
    if (aqi <= 100)
        return QStringLiteral("moderate air");
    if (aqi <= 150)
        return QStringLiteral("unhealthy for sensitive groups");
    if (aqi <= 200)
        return QStringLiteral("unhealthy air");
    if (aqi <= 300)
        return QStringLiteral("very unhealthy air");
    return QStringLiteral("hazardous air");
}

QString OutdoorTexts::airQualityText(const std::optional<AirQualityInfo>& airQuality)
{
    if (!airQuality)
        return QStringLiteral("Air quality will appear with location");
    return QStringLiteral("AQI ") + QString::number(airQuality->aqi) + InlineSeparator::text()
        + airQualityBand(airQuality->aqi);
}

CalmLine::Content OutdoorTexts::airQualityLine(const std::optional<AirQualityInfo>& airQuality)
{
    return {airQualityText(airQuality), QStringLiteral("aqi.medium"), std::nullopt};
}

QList<ChipGrid::Item> OutdoorTexts::deviceChips(const QList<DeviceBattery>& devices)
{
    QList<ChipGrid::Item> chips;
    chips.reserve(devices.size());
    for (const DeviceBattery& device : devices)
        chips.append({device.symbol(), device.name + QLatin1Char(' ') + QString::number(device.percent) + u'%'});
    return chips;
}

QString OutdoorTexts::weatherSymbol(const std::optional<WeatherInfo>& weather)
{
    if (!weather)
        return QStringLiteral("location.slash");
    return WeatherDescription::describe(weather->code, weather->isDay).symbol;
}
