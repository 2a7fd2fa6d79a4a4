#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

struct WeatherInfo {
    double temperatureC = 0;
    std::optional<double> apparentC;
    qint64 code = 0; // WMO weather code
    bool isDay = false;
    std::optional<QString> locationName;
    QDateTime updated; // when the values were fetched
};
