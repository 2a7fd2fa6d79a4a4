/*
 * Fetches one number over HTTP and keeps it with the time it arrived. fetch() answers from the
 * kept value while that is fresh; otherwise it sends requestUrl(), has usAqi() check the answer
 * and passes on whatever is then kept.
 */
#include "Sampling/AirQualityService.h"

#include "Core/JsonNumbers.h"
#include "Net/ProviderHTTP.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Sampling/WeatherRanges.h"

#include <QJsonObject>
#include <QUrlQuery>

// The clock and endpoints are held by reference and must outlive the service. m_self shares a
// pointer to the service without owning it, so callbacks can tell whether the service still
// exists.
AirQualityService::AirQualityService(Clock& clock, const ServiceEndpoints& endpoints)
    : m_clock(clock)
    , m_endpoints(endpoints)
    , m_timeout(ProviderHTTP::defaultTimeout)
    , m_self(std::make_shared<AirQualityService*>(this))
{
}

AirQualityService::~AirQualityService() = default;

QUrl AirQualityService::requestUrl(const ServiceEndpoints& endpoints, const GeoCoordinate& coordinate)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), GeoCoordinate::requestText(coordinate.latitude));
    query.addQueryItem(QStringLiteral("longitude"), GeoCoordinate::requestText(coordinate.longitude));
    query.addQueryItem(QStringLiteral("current"), QStringLiteral("us_aqi"));
    return endpoints.url(ServiceEndpoints::openMeteoAirQuality, QStringLiteral("/v1/air-quality"), query);
}

std::optional<qint64> AirQualityService::usAqi(const QJsonValue& answer)
{
    if (!answer.isObject())
        return std::nullopt;
    const QJsonValue current = answer.toObject().value(QLatin1String("current"));
    if (!current.isObject())
        return std::nullopt;
    const std::optional<qint64> aqi = JsonNumbers::integer(current.toObject().value(QLatin1String("us_aqi")));
    // A number outside 0 to maxUsAqi counts as no answer, so it cannot replace the kept value.
    if (!aqi || !WeatherRanges::within(double(*aqi), 0, WeatherRanges::maxUsAqi))
        return std::nullopt;
    return aqi;
}

void AirQualityService::fetch(const GeoCoordinate& coordinate, Completion completion)
{
    // A value from 12:00 is still handed out at 12:20; at 12:30 its age is exactly 1800 s, no
    // longer below the limit, and a new request goes out.
    if (m_cached && m_cached->updated.msecsTo(m_clock.now()) < cacheSeconds * 1000) {
        completion(m_cached);
        return;
    }

    ProviderHTTP::Request request;
    request.url = requestUrl(m_endpoints, coordinate);
    request.timeout = m_timeout;
    request.endpoints = &m_endpoints;
    std::weak_ptr<AirQualityService*> weakSelf = m_self;
    ProviderHTTP::json(request, [weakSelf, completion](const ProviderHTTP::Result& result) {
        // The service may be gone when the answer comes; the caller then still gets its
        // completion, with no value.
        const auto self = weakSelf.lock();
        if (!self) {
            completion(std::nullopt);
            return;
        }
        AirQualityService& service = **self;
        const std::optional<qint64> aqi = result.value ? usAqi(*result.value) : std::nullopt;
        // A failure leaves the old value and its old time in place, so a stale value does not
        // become fresh and the next fetch asks again.
        if (aqi)
            service.m_cached = AirQualityInfo {*aqi, service.m_clock.now()};
        completion(service.m_cached);
    });
}
