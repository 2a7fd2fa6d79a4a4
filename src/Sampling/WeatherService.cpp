/*
 * Fetches the current conditions over HTTP and keeps the last good reading with the time it
 * arrived. fetch() either answers from that kept reading or builds an address with requestUrl,
 * sends it, and passes the body to parse(). Only a body that parse() accepts replaces the kept
 * reading and its time, so the two always change together.
 */
#include "Sampling/WeatherService.h"

#include "Core/JsonNumbers.h"
#include "Net/ProviderHTTP.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Sampling/WeatherRanges.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

WeatherService::WeatherService(Clock& clock, const ServiceEndpoints& endpoints)
    : m_clock(clock)
    , m_endpoints(endpoints)
    , m_timeout(ProviderHTTP::defaultTimeout)
    , m_self(std::make_shared<WeatherService*>(this))
{
}

WeatherService::~WeatherService() = default;

QUrl WeatherService::requestUrl(const ServiceEndpoints& endpoints, const GeoCoordinate& coordinate)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), GeoCoordinate::requestText(coordinate.latitude));
    query.addQueryItem(QStringLiteral("longitude"), GeoCoordinate::requestText(coordinate.longitude));
    query.addQueryItem(
        QStringLiteral("current"), QStringLiteral("temperature_2m,apparent_temperature,weather_code,is_day"));
    query.addQueryItem(QStringLiteral("timezone"), QStringLiteral("auto"));
    return endpoints.url(ServiceEndpoints::openMeteoForecast, QStringLiteral("/v1/forecast"), query);
}

// One value out of bounds rejects the whole reading rather than just that field. `now` becomes the
// reading's update time; the answer's own time is not used.
std::optional<WeatherInfo> WeatherService::parse(
    const QByteArray& body, const std::optional<QString>& placeName, const QDateTime& now)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue currentValue = document.object().value(QLatin1String("current"));
    if (!currentValue.isObject())
        return std::nullopt;
    const QJsonObject current = currentValue.toObject();
    const std::optional<double> temperature = JsonNumbers::number(current.value(QLatin1String("temperature_2m")));
    const std::optional<double> apparent = JsonNumbers::number(current.value(QLatin1String("apparent_temperature")));
    const std::optional<double> code = JsonNumbers::number(current.value(QLatin1String("weather_code")));
    using namespace WeatherRanges;
    // The temperature is required, while the felt temperature and the code may be absent. The code
    // is checked as a double before it is converted to an integer below, so 100 or 1e30 is turned
    // away here.
    if (!temperature || !within(*temperature, minTemperatureC, maxTemperatureC)
        || !withinIfPresent(apparent, minApparentC, maxApparentC) || !withinIfPresent(code, 0, maxWeatherCode))
        return std::nullopt;

    WeatherInfo info;
    info.temperatureC = *temperature;
    info.apparentC = apparent;
    // A missing code counts as 0, which WeatherDescription shows as clear.
    info.code = JsonNumbers::integer(current.value(QLatin1String("weather_code"))).value_or(0);
    const std::optional<qint64> isDay = JsonNumbers::integer(current.value(QLatin1String("is_day")));
    // A missing day flag counts as day; a present one means day only when it is 1.
    info.isDay = !isDay || *isDay == 1;
    info.locationName = placeName;
    info.updated = now;
    return info;
}

void WeatherService::fetch(
    const GeoCoordinate& coordinate, const std::optional<QString>& placeName, bool force, Completion completion)
{
    const QDateTime now = m_clock.now();
    // The kept reading is served whatever coordinate is passed, so a caller that has moved must
    // force. At an age of 1,799,999 ms it is still served; at 1,800,000 ms a new request goes out.
    if (!force && m_lastFetch && m_lastFetch->msecsTo(now) < cacheSeconds * 1000) {
        completion(m_weather);
        return;
    }

    ProviderHTTP::Request request;
    request.url = requestUrl(m_endpoints, coordinate);
    if (!request.url.isValid() || request.url.host().isEmpty()) {
        // This path hands back nothing even when a good reading is kept.
        completion(std::nullopt);
        return;
    }
    request.acceptJson = false;
    request.timeout = m_timeout;
    request.endpoints = &m_endpoints;

    // The status is not looked at: an answer with the expected shape is taken
    // whatever it came with, and anything else counts as a failure.
    std::weak_ptr<WeatherService*> weakSelf = m_self;
    ProviderHTTP::get(request, [weakSelf, placeName, completion](const ProviderHTTP::Response& response) {
        // The request can outlast the service, so the handle is checked first; the caller still
        // gets its one completion, with an empty result.
        const auto self = weakSelf.lock();
        if (!self) {
            completion(std::nullopt);
            return;
        }
        WeatherService& service = **self;
        // Taken when the answer arrives, so the 1800 s run from then and not from the request.
        const QDateTime fetched = service.m_clock.now();
        const std::optional<WeatherInfo> parsed
            = response.failure ? std::nullopt : parse(response.body, placeName, fetched);
        if (parsed) {
            service.m_weather = parsed;
            service.m_lastFetch = fetched;
        }
        // After a failure this is the earlier reading, or empty if none has succeeded yet.
        completion(service.m_weather);
    });
}
