#pragma once

#include <QDateTime>
#include <optional>

class WellbeingSettings;

// The bedtime arithmetic. A bedtime is the local wall-clock time of the
// chosen minutes on a given day (23:00 is 23:00 also on the day a
// daylight-saving change makes 23 or 25 hours long; a time the change skips
// becomes the first valid time after it). Its window runs from one hour
// before it to five hours after it; the dim ramps up over that first hour.
namespace WindDown {

constexpr qint64 kLeadSeconds = 3600;
constexpr qint64 kTrailSeconds = 18000;

// The bedtime of yesterday, today or tomorrow whose window holds date.
std::optional<QDateTime> bedtime(const QDateTime& date, int minutes);
// 0...1 at date under the settings: 0 while bedtime is off or outside every
// window, a smooth ramp over the hour before bedtime, then 1.
double progress(const QDateTime& date, const WellbeingSettings& settings);
double progress(const QDateTime& date, bool enabled, int minutes);

} // namespace WindDown
