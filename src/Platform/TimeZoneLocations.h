#pragma once

#include "Platform/GeoCoordinate.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Where a time zone's main city lies, from the system's time-zone database
// (zone1970.tab and zone.tab in /usr/share/zoneinfo, or in the folder TZDIR
// names), following the database's links from older names ("Asia/Calcutta")
// to the zone they stand for. Where no location service answers, this is the
// best guess of where the computer is.
class TimeZoneLocations
{
public:
    struct City {
        // The zone's last part, spaced: "Sydney", "Buenos Aires".
        QString name;
        GeoCoordinate coordinate;
        bool operator==(const City&) const = default;
    };

    // Nothing for a zone the database places nowhere (UTC, "Etc/GMT+3").
    static std::optional<City> city(const QByteArray& zoneId, const QString& folder = defaultFolder());
    static QString defaultFolder();
    // The database's "+DDMM+DDDMM" or "+DDMMSS+DDDMMSS".
    static std::optional<GeoCoordinate> parseCoordinate(const QString& text);
};
