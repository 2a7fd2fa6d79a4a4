#pragma once

#include "Net/ServiceEndpoints.h"
#include "support/HttpFixtureServer.h"
#include "support/WaitUntil.h"

#include <QByteArray>

// A fixture server standing in for both Open-Meteo hosts, and an endpoint
// table that points the weather clients at it.
struct WeatherFixture {
    HttpFixtureServer server;
    ServiceEndpoints endpoints;

    WeatherFixture()
    {
        const QByteArray base = server.baseUrl().toEncoded();
        endpoints.applyOverrides(R"({"openMeteoForecast":")" + base + R"(","openMeteoAirQuality":")" + base + "\"}");
    }

    // Every request to the forecast path answers this.
    void forecast(const HttpFixtureServer::Answer& answer) { server.on("GET", "/v1/forecast", answer); }
    void airQuality(const HttpFixtureServer::Answer& answer) { server.on("GET", "/v1/air-quality", answer); }
};

// Recorded shapes of the service's answers.
namespace WeatherBodies {
inline const QByteArray current = R"({"latitude":52.52,"longitude":13.419998,"generationtime_ms":0.05,
    "utc_offset_seconds":3600,"timezone":"Europe/Berlin","timezone_abbreviation":"GMT+1","elevation":38.0,
    "current_units":{"time":"iso8601","interval":"seconds","temperature_2m":"°C","apparent_temperature":"°C",
    "weather_code":"wmo code","is_day":""},
    "current":{"time":"2026-03-02T09:00","interval":900,"temperature_2m":4.7,"apparent_temperature":1.9,
    "weather_code":61,"is_day":1}})";

inline const QByteArray hourly = R"({"latitude":52.52,"longitude":13.42,"utc_offset_seconds":3600,
    "timezone":"Europe/Berlin",
    "hourly_units":{"time":"unixtime","temperature_2m":"°C","precipitation_probability":"%","weather_code":"wmo code","is_day":""},
    "hourly":{"time":[1772438400,1772442000,1772445600,1772449200],
              "temperature_2m":[4.7,null,6.1,6.5],
              "precipitation_probability":[10,20,null,75],
              "weather_code":[3,61,61,63],
              "is_day":[1,1,null,0]},
    "minutely_15_units":{"time":"unixtime","precipitation":"mm","snowfall":"cm"},
    "minutely_15":{"time":[1772439300,1772440200,1772441100],
                   "precipitation":[0.0,0.3,null],
                   "snowfall":[0.0,0.14]}})";
} // namespace WeatherBodies
