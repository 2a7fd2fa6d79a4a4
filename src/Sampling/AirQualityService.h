#pragma once

#include "Models/AirQualityInfo.h"
#include "Platform/GeoCoordinate.h"

#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ServiceEndpoints;

// The current US air-quality index at a coordinate from the Open-Meteo
// air-quality API, with the last value kept for 1800 s in memory.
//
// fetch() is called on the main thread and its completion runs exactly once
// on the main thread: at once from a value younger than 1800 s, else when the
// answer arrives. Any failure hands back the kept value (absent at first).
// The kept value is only read and written on the main thread.
class AirQualityService
{
public:
    using Completion = std::function<void(const std::optional<AirQualityInfo>&)>;

    AirQualityService(Clock& clock, const ServiceEndpoints& endpoints);
    AirQualityService();
    ~AirQualityService();
    AirQualityService(const AirQualityService&) = delete;
    AirQualityService& operator=(const AirQualityService&) = delete;

    void fetch(const GeoCoordinate& coordinate, Completion completion);

    std::optional<AirQualityInfo> cached() const { return m_cached; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // The coordinate goes out rounded like the weather request's, so this
    // service learns no more of the position than the forecast service.
    static QUrl requestUrl(const ServiceEndpoints& endpoints, const GeoCoordinate& coordinate);

    static constexpr qint64 cacheSeconds = 1800;

private:
    Clock& m_clock;
    const ServiceEndpoints& m_endpoints;
    std::chrono::milliseconds m_timeout;
    std::optional<AirQualityInfo> m_cached;
    std::shared_ptr<AirQualityService*> m_self;
};
