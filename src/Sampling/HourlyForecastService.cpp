/*
 * Builds a forecast request, sends it and turns the JSON answer into hours and quarter-hours.
 * fetch() joins requestUrl() and parse(), which are static and can run without a network. The
 * answer holds parallel arrays, so a value belongs to the time at the same index, and the helpers
 * above the class keep those positions intact. Implausible values reject the whole answer, while
 * missing ones are skipped or replaced by defaults.
 */
#include "Sampling/HourlyForecastService.h"

#include "Core/JsonNumbers.h"
#include "Net/ProviderHTTP.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Sampling/WeatherRanges.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace {

// A list whose elements are all numbers, or nothing.
std::optional<QList<double>> numberList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<double> numbers;
    for (const QJsonValue& element : value.toArray()) {
        // One bad element voids the list: leaving it out would shift every later time against its
        // values.
        if (!element.isDouble())
            return std::nullopt;
        numbers.append(element.toDouble());
    }
    return numbers;
}

// A list of optional numbers: a missing key or a non-list is an empty list,
// and every element that is not a number (JSON null) is absent.
QList<std::optional<double>> optionalNumbers(const QJsonObject& object, const char* key)
{
    QList<std::optional<double>> numbers;
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isArray())
        return numbers;
    // Absent elements keep their place, so index i still belongs to time i.
    for (const QJsonValue& element : value.toArray())
        numbers.append(JsonNumbers::number(element));
    return numbers;
}

std::optional<double> at(const QList<std::optional<double>>& list, qsizetype index)
{
    // A value list shorter than the time list reads as absent at its end.
    return index < list.size() ? list[index] : std::nullopt;
}

// Converting a double outside the integer range is undefined behaviour, and
// an answer may hold any number: clamp to years 1 to 9999 first.
QDateTime fromUnix(double seconds)
{
    constexpr double earliest = -62135596800.0; // 0001-01-01T00:00:00Z
    constexpr double latest = 253402300799.0; // 9999-12-31T23:59:59Z
    // std::clamp hands NaN back unchanged, so it needs its own case and becomes the start of 1970.
    if (std::isnan(seconds))
        seconds = 0;
    // Scaled before the cast, so fractions survive: 1.5 s becomes 1500 ms. The upper limit times
    // 1000 still fits easily into qint64.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::clamp(seconds, earliest, latest) * 1000.0), Qt::UTC);
}

} // namespace

HourlyForecastService::HourlyForecastService(Clock& clock, const ServiceEndpoints& endpoints)
    : m_clock(clock)
    , m_endpoints(endpoints)
    , m_timeout(ProviderHTTP::defaultTimeout)
{
}

QUrl HourlyForecastService::requestUrl(const ServiceEndpoints& endpoints, const GeoCoordinate& coordinate)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), GeoCoordinate::requestText(coordinate.latitude));
    query.addQueryItem(QStringLiteral("longitude"), GeoCoordinate::requestText(coordinate.longitude));
    // These names are the keys that parse() looks up. Without temperature_2m no hour would qualify
    // and every answer would come out as nothing.
    query.addQueryItem(
        QStringLiteral("hourly"), QStringLiteral("temperature_2m,precipitation_probability,weather_code,is_day"));
    query.addQueryItem(QStringLiteral("minutely_15"), QStringLiteral("precipitation,snowfall"));
    query.addQueryItem(QStringLiteral("forecast_hours"), QStringLiteral("14"));
    query.addQueryItem(QStringLiteral("forecast_minutely_15"), QStringLiteral("8"));
    // parse() accepts times only as JSON numbers; ISO text would make numberList() reject the
    // answer.
    query.addQueryItem(QStringLiteral("timeformat"), QStringLiteral("unixtime"));
    query.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    return endpoints.url(ServiceEndpoints::openMeteoForecast, QStringLiteral("/v1/forecast"), query);
}

std::optional<HourlyForecast> HourlyForecastService::parse(
    const QByteArray& body, const std::optional<QString>& placeName, const QDateTime& now)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue hourlyValue = document.object().value(QLatin1String("hourly"));
    if (!hourlyValue.isObject())
        return std::nullopt;
    const QJsonObject hourly = hourlyValue.toObject();
    const std::optional<QList<double>> times = numberList(hourly.value(QLatin1String("time")));
    if (!times)
        return std::nullopt;

    const auto temperatures = optionalNumbers(hourly, "temperature_2m");
    const auto chances = optionalNumbers(hourly, "precipitation_probability");
    const auto codes = optionalNumbers(hourly, "weather_code");
    const auto dayFlags = optionalNumbers(hourly, "is_day");

    using namespace WeatherRanges;
    HourlyForecast forecast;
    for (qsizetype i = 0; i < times->size(); ++i) {
        const std::optional<double> temperature = at(temperatures, i);
        // Runs before the temperature is known to exist, so a chance of 120 rejects the answer
        // even in an hour that would be skipped.
        if (!withinIfPresent(temperature, minTemperatureC, maxTemperatureC) || !withinIfPresent(at(chances, i), 0, 100)
            || !withinIfPresent(at(codes, i), 0, maxWeatherCode))
            return std::nullopt;
        // Skipping leaves a gap, so positions in forecast.hours need not match i; go by hour.time.
        if (!temperature)
            continue;
        HourlyForecast::Hour hour;
        hour.time = fromUnix((*times)[i]);
        hour.temperatureC = *temperature;
        // Values beyond the int range are taken as absent.
        hour.precipitationChance = JsonNumbers::truncatedInt(at(chances, i)).value_or(0);
        // A missing code becomes 0, which then looks the same as a reported 0; the chance above
        // behaves alike.
        hour.code = JsonNumbers::truncatedInt(at(codes, i)).value_or(0);
        const std::optional<double> isDay = at(dayFlags, i);
        // Without a flag the hour counts as day; with one, only 1 does.
        hour.isDay = !isDay || *isDay == 1;
        forecast.hours.append(hour);
    }
    if (forecast.hours.isEmpty())
        return std::nullopt;

    const QJsonValue minutelyValue = document.object().value(QLatin1String("minutely_15"));
    // The quarter-hours are optional: if the object or its time list is missing or malformed, the
    // hours are still returned with no quarters.
    if (minutelyValue.isObject()) {
        const QJsonObject minutely = minutelyValue.toObject();
        if (const auto quarterTimes = numberList(minutely.value(QLatin1String("time")))) {
            const auto precipitation = optionalNumbers(minutely, "precipitation");
            const auto snowfall = optionalNumbers(minutely, "snowfall");
            for (qsizetype i = 0; i < quarterTimes->size(); ++i) {
                // An amount out of range is stricter than a missing list and discards the hours as
                // well.
                if (!withinIfPresent(at(precipitation, i), 0, maxQuarterPrecipitationMm)
                    || !withinIfPresent(at(snowfall, i), 0, maxQuarterSnowfallCm))
                    return std::nullopt;
                // Unlike an hour without a temperature, a quarter without amounts stays, with
                // zeros, so there is one quarter per time.
                forecast.quarters.append(HourlyForecast::Quarter {
                    fromUnix((*quarterTimes)[i]), at(precipitation, i).value_or(0), at(snowfall, i).value_or(0)});
            }
        }
    }
    forecast.placeName = placeName;
    forecast.fetched = now;
    return forecast;
}

void HourlyForecastService::fetch(
    const GeoCoordinate& coordinate, const std::optional<QString>& placeName, Completion completion) const
{
    ProviderHTTP::Request request;
    request.url = requestUrl(m_endpoints, coordinate);
    request.acceptJson = false;
    request.timeout = m_timeout;
    request.endpoints = &m_endpoints;
    // Captured in place of this, so the callback does not depend on the service still existing.
    Clock* clock = &m_clock;
    // The clock outlives every service (it is the system clock or the test's).
    ProviderHTTP::get(request, [clock, placeName, completion](const ProviderHTTP::Response& response) {
        // Any status but 200 counts as failure, other 2xx codes included.
        if (response.failure || response.status != 200) {
            completion(std::nullopt);
            return;
        }
        // The clock is read when the answer arrives, so fetched marks the arrival and not the
        // request.
        completion(parse(response.body, placeName, clock->now()));
    });
}
