#pragma once

#include <QDateTime>

struct AirQualityInfo {
    qint64 aqi = 0; // US air-quality index as the service reports it
    QDateTime updated; // when the response was parsed

    bool operator==(const AirQualityInfo&) const = default;
};
