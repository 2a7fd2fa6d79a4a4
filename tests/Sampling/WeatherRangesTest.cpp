/*
 * Checks which JSON answers the weather, air quality and forecast parsers accept and which they
 * refuse as impossible. Small builders put chosen values into an otherwise ordinary body, and
 * accepted() sends that body to the parser named by the row. A single table then compares the
 * outcome, without any network or service object. Refusal means that the parser returns an empty
 * optional for the whole answer, not that it drops or clamps one value.
 */
#include "Sampling/AirQualityService.h"
#include "Sampling/HourlyForecastService.h"
#include "Sampling/WeatherService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

enum class Reading { Weather, AirQuality, Forecast };

// Reduces three parsers with different result types to one yes or no. The air quality parser takes
// a parsed object, the other two take the raw bytes.
bool accepted(Reading reading, const QByteArray& body)
{
    // Fixed so that it equals the first hour in forecast(), which keeps the sample hours current
    // whatever the real time is.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1772438400, Qt::UTC);
    switch (reading) {
    case Reading::Weather:
        return WeatherService::parse(body, std::nullopt, now).has_value();
    case Reading::AirQuality:
        return AirQualityService::usAqi(QJsonDocument::fromJson(body).object()).has_value();
    case Reading::Forecast:
        return HourlyForecastService::parse(body, std::nullopt, now).has_value();
    }
    // Not reached for the three enumerators; it gives the function a result after the switch.
    return false;
}

// Values are passed as JSON text and not as numbers, so a row can also insert null or a 64-bit
// maximum exactly as written.
QByteArray weather(const char* temperature, const char* apparent = "3", const char* code = "3")
{
    return QByteArray(R"({"current":{"temperature_2m":)") + temperature + R"(,"apparent_temperature":)" + apparent
        + R"(,"weather_code":)" + code + R"(,"is_day":1}})";
}

QByteArray aqi(const char* value)
{
    return QByteArray(R"({"current":{"us_aqi":)") + value + "}}";
}

// The arguments fill the second hour, while the first keeps ordinary values. A refused row
// therefore proves that the check goes past the first entry. The single quarter-hour slot starts
// 900 seconds after the first hour and carries the rain and snow amounts.
QByteArray forecast(const char* temperature, const char* chance = "10", const char* code = "3",
    const char* rain = "0.3", const char* snow = "0")
{
    return QByteArray(R"({"hourly":{"time":[1772438400,1772442000],"temperature_2m":[4.5,)") + temperature
        + R"(],"precipitation_probability":[0,)" + chance + R"(],"weather_code":[1,)" + code
        + R"(]},"minutely_15":{"time":[1772439300],"precipitation":[)" + rain + R"(],"snowfall":[)" + snow + "]}}";
}

} // namespace

TEST(WeatherRanges, ValuesNoWeatherOnEarthHasFailTheReading)
{
    struct Case {
        const char* name;
        Reading reading;
        QByteArray body;
        bool accepted;
    };
    // Refused rows change one value and leave the rest ordinary, so the failure can be traced to
    // that value. Accepted rows guard the other side: record temperatures, an index of 650 and a
    // chance of exactly 100 must pass, and a missing felt temperature or a null forecast hour is
    // no reason to refuse.
    const Case cases[] = {
        {"a mild day", Reading::Weather, weather("12.5"), true},
        {"the coldest night on record", Reading::Weather, weather("-89.2", "-110"), true},
        {"a heat record", Reading::Weather, weather("56.7", "75"), true},
        {"no apparent temperature", Reading::Weather, weather("12.5", "null"), true},
        {"the 64-bit maximum", Reading::Weather, weather("9223372036854775807"), false},
        {"absolute zero", Reading::Weather, weather("-273"), false},
        {"a felt temperature beyond reason", Reading::Weather, weather("12", "-300"), false},
        {"a weather code no table has", Reading::Weather, weather("12", "10", "4000"), false},
        {"a negative weather code", Reading::Weather, weather("12", "10", "-1"), false},

        {"clean air", Reading::AirQuality, aqi("12"), true},
        {"the worst smoke", Reading::AirQuality, aqi("650"), true},
        {"a negative index", Reading::AirQuality, aqi("-30"), false},
        {"an index beyond any scale", Reading::AirQuality, aqi("9223372036854775807"), false},

        {"an ordinary forecast", Reading::Forecast, forecast("6.1"), true},
        {"a sure shower", Reading::Forecast, forecast("6.1", "100"), true},
        {"an hour without a temperature", Reading::Forecast, forecast("null"), true},
        {"250 % rain", Reading::Forecast, forecast("6.1", "250"), false},
        {"a negative chance", Reading::Forecast, forecast("6.1", "-5"), false},
        {"an hour at absolute zero", Reading::Forecast, forecast("-273"), false},
        {"a forecast code no table has", Reading::Forecast, forecast("6.1", "10", "777"), false},
        {"negative rain", Reading::Forecast, forecast("6.1", "10", "3", "-1"), false},
        {"a flood in a quarter hour", Reading::Forecast, forecast("6.1", "10", "3", "5000"), false},
        {"negative snow", Reading::Forecast, forecast("6.1", "10", "3", "0", "-2"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accepted(c.reading, c.body), c.accepted) << c.name << ": " << c.body.constData();
}
