#pragma once

#include "Models/WeatherInfo.h"
#include "Platform/GeoCoordinate.h"
#include "Sampling/WeatherDescription.h"

#include <QDateTime>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ServiceEndpoints;

// The current conditions at a coordinate from the Open-Meteo forecast API,
// with the last good answer kept for 1800 s.
//
// fetch() is called on the main thread; its completion runs exactly once, on
// the main thread: at once when the kept value is served or no address can
// be formed, else when the answer arrives. A failed request hands back the
// last good value (nil before the first success) and leaves the kept value
// and its time alone, so the next unforced call tries again.
class WeatherService
{
public:
    using Completion = std::function<void(const std::optional<WeatherInfo>&)>;

    explicit WeatherService(Clock& clock, const ServiceEndpoints& endpoints);
    ~WeatherService();
    WeatherService(const WeatherService&) = delete;
    WeatherService& operator=(const WeatherService&) = delete;

    void fetch(
        const GeoCoordinate& coordinate, const std::optional<QString>& placeName, bool force, Completion completion);

    std::optional<WeatherInfo> weather() const { return m_weather; }
    std::optional<QDateTime> lastFetch() const { return m_lastFetch; }

    // The request's time limit; the platform default unless a test shortens it.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    static WeatherDescription describe(qint64 code, bool isDay) { return WeatherDescription::describe(code, isDay); }

    // The address of the current-conditions request.
    static QUrl requestUrl(const ServiceEndpoints& endpoints, const GeoCoordinate& coordinate);
    // Reads an answer; nothing when it lacks "current"."temperature_2m".
    static std::optional<WeatherInfo> parse(
        const QByteArray& body, const std::optional<QString>& placeName, const QDateTime& now);

    static constexpr qint64 cacheSeconds = 1800;

private:
    Clock& m_clock;
    const ServiceEndpoints& m_endpoints;
    std::chrono::milliseconds m_timeout;
    std::optional<WeatherInfo> m_weather;
    std::optional<QDateTime> m_lastFetch;
    // Answers that arrive after the service is gone see this expire.
    std::shared_ptr<WeatherService*> m_self;
};
