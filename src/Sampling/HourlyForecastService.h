#pragma once

#include "Models/HourlyForecast.h"
#include "Platform/GeoCoordinate.h"

#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class Clock;
class ServiceEndpoints;

// The next 14 hours and the next eight quarter-hours at a coordinate from the
// Open-Meteo forecast API. Keeps nothing: when to ask again is the caller's
// business. The answer (nothing on any failure) arrives on the main thread.
class HourlyForecastService
{
public:
    using Completion = std::function<void(const std::optional<HourlyForecast>&)>;

    HourlyForecastService(Clock& clock, const ServiceEndpoints& endpoints);

    void fetch(const GeoCoordinate& coordinate, const std::optional<QString>& placeName, Completion completion) const;

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    static QUrl requestUrl(const ServiceEndpoints& endpoints, const GeoCoordinate& coordinate);
    // Reads a 200 answer's body; nothing without a single hour that has a
    // temperature.
    static std::optional<HourlyForecast> parse(
        const QByteArray& body, const std::optional<QString>& placeName, const QDateTime& now);

private:
    Clock& m_clock;
    const ServiceEndpoints& m_endpoints;
    std::chrono::milliseconds m_timeout;
};
