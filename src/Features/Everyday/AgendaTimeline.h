#pragma once

#include "Features/Everyday/AgendaEvent.h"

#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <variant>

// What the agenda widget decides before it draws: which events still show,
// the rows of its timeline, and the texts of each row.
namespace AgendaTimeline {

// A row: the "Now" marker (with the next event, if any) or an event.
struct Row {
    enum class Kind { now, event };
    Kind kind = Kind::event;
    std::optional<AgendaEvent> event; // the event, or the next one for the now row
    bool live = false;

    QString id() const { return kind == Kind::now ? QStringLiteral("now") : event->id; }
    bool operator==(const Row&) const = default;
};

// The stored events that have not ended at now, in their order.
QList<AgendaEvent> visible(const QList<AgendaEvent>& events, const QDateTime& now);
// The first maxRows visible events as rows: the live ones, then the upcoming
// ones; with nothing live, a now row comes first (not counted in maxRows).
QList<Row> rows(const QList<AgendaEvent>& visible, const QDateTime& now, int maxRows);
// "3 left" for the header, absent for an empty list.
std::optional<QString> headerTrailing(const QList<AgendaEvent>& visible);

// Minutes rounded up (at least 1): "20 min", "1h", "1h 15m".
QString relative(const QDateTime& from, const QDateTime& to);
// Minutes rounded half away from zero: "0 min", "45 min", "1 hr", "1 hr 30 min".
QString duration(qint64 seconds);
// The second line of an event row.
QString meta(const AgendaEvent& event, bool live, const QDateTime& now, bool use24h,
    const QTimeZone& zone = QTimeZone::systemTimeZone());
// How far a live event has run, 0 to 1, over at least one minute.
double progress(const AgendaEvent& event, const QDateTime& now);
// The all-day strip's text: the first two titles and "+n", or the count.
QString allDayText(const QList<std::optional<QString>>& titles);

} // namespace AgendaTimeline
