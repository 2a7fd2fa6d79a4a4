#pragma once

#include <QString>

// One historical event of today's date.
struct OnThisDayInfo {
    QString year;
    QString text;

    bool operator==(const OnThisDayInfo&) const = default;
};
