#include "Models/HourlyForecast.h"

#include <cmath>

namespace {

constexpr double wetMM = 0.1;
constexpr qint64 quarterSeconds = 900;
constexpr qint64 startsInLimitSeconds = 45 * 60;

} // namespace

QList<HourlyForecast::Hour> HourlyForecast::upcoming(const QDateTime& now, int count) const
{
    QList<Hour> result;
    for (const Hour& hour : hours) {
        if (int(result.size()) >= count)
            break;
        if (hour.time.addSecs(3600) > now)
            result.append(hour);
    }
    return result;
}

bool HourlyForecast::isWetCode(int code)
{
    return (code >= 51 && code <= 67) || (code >= 71 && code <= 86) || code >= 95;
}

bool HourlyForecast::isSnowCode(int code)
{
    return (code >= 71 && code <= 77) || code == 85 || code == 86;
}

HourlyForecast::Note HourlyForecast::precipitationNote(const QDateTime& now) const
{
    QList<Quarter> ahead;
    for (const Quarter& quarter : quarters) {
        if (quarter.time > now)
            ahead.append(quarter);
    }

    if (!ahead.isEmpty()) {
        const Quarter& current = ahead.first();
        if (current.time.addSecs(-quarterSeconds) <= now && current.precipitationMM >= wetMM)
            return Note::nowFalling(current.snowfallCM > 0);

        for (const Quarter& quarter : ahead) {
            if (quarter.precipitationMM < wetMM)
                continue;
            QDateTime start = quarter.time.addSecs(-quarterSeconds);
            if (start < now)
                start = now;
            const qint64 untilStartMs = now.msecsTo(start);
            if (untilStartMs <= startsInLimitSeconds * 1000) {
                // std::round takes halves away from zero.
                int minutes = int(std::round(double(untilStartMs) / 60000.0 / 5.0)) * 5;
                if (minutes < 5)
                    minutes = 5;
                return Note::startsIn(minutes, quarter.snowfallCM > 0, start);
            }
            // Only the first wet quarter counts; one further out is left to
            // the hours.
            break;
        }
    }

    const QList<Hour> next = upcoming(now, 4);
    for (qsizetype i = 1; i < next.size(); ++i) {
        const Hour& hour = next[i];
        if (hour.precipitationChance >= 60 && isWetCode(hour.code))
            return Note::later(hour.time, isSnowCode(hour.code));
    }
    return Note::nothing();
}
