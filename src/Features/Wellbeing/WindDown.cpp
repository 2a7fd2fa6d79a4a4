#include "Features/Wellbeing/WindDown.h"

#include "Core/TimeSpan.h"
#include "Features/Wellbeing/WellbeingSettings.h"

#include <algorithm>

namespace {

// The local time on that day, or the first minute after it that exists when
// a daylight-saving change skips it.
QDateTime firstValid(const QDate& day, const QTime& time)
{
    QDateTime candidate(day, time);
    for (int minute = 1; !candidate.isValid() && minute <= 180 && time.addSecs(minute * 60) > time; ++minute)
        candidate = QDateTime(day, time.addSecs(minute * 60));
    return candidate;
}

} // namespace

std::optional<QDateTime> WindDown::bedtime(const QDateTime& date, int minutes)
{
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date();
    // Minutes beyond a day roll into the next ones, as a calendar would add them.
    const int dayShift = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const int inDay = minutes - dayShift * 1440;
    const QTime time(inDay / 60, inDay % 60);
    for (const int offset : {-1, 0, 1}) {
        const QDateTime candidate = firstValid(day.addDays(offset + dayShift), time);
        if (!candidate.isValid())
            continue;
        const qint64 since = candidate.secsTo(date);
        if (since >= -kLeadSeconds && since < kTrailSeconds)
            return candidate;
    }
    return std::nullopt;
}

double WindDown::progress(const QDateTime& date, const WellbeingSettings& settings)
{
    return progress(date, settings.bedtimeEnabled(), settings.bedtimeMinutes());
}

double WindDown::progress(const QDateTime& date, bool enabled, int minutes)
{
    if (!enabled)
        return 0;
    const std::optional<QDateTime> bed = bedtime(date, minutes);
    if (!bed)
        return 0;
    const double t = std::clamp(TimeSpan::seconds(bed->addSecs(-kLeadSeconds), date) / kLeadSeconds, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
