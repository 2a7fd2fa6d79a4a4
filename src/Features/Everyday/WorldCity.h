#pragma once

#include <QString>

// A city of the world clocks: its time zone (an IANA identifier such as
// "Asia/Tokyo") and the name shown.
struct WorldCity {
    QString zone;
    QString name;

    // "Asia/Tokyo|Tokyo": the same zone under two names is two cities.
    QString id() const { return zone + u'|' + name; }
    bool operator==(const WorldCity&) const = default;
};
