/*
 * Turns running timers into compact JSON and back, and words a timer's length for display. Both
 * directions measure the end from the same reference date in seconds, so a change to a key or unit
 * in one must be made in the other.
 */
#include "Features/Media/QuickTimer.h"
#include "Core/DateCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>

namespace {

// The stored dates count from the start of 2001, UTC.
} // namespace

// Rounds to the nearest minute first: 90 seconds reads "2 min", 5400 reads "90 min" and 7200 reads
// "2 hr". Only whole hours use the hour form.
QString QuickTimer::label() const
{
    const qint64 minutes = std::llround(duration / 60.0);
    if (minutes >= 60 && minutes % 60 == 0)
        return QStringLiteral("%1 hr").arg(minutes / 60);
    return QStringLiteral("%1 min").arg(minutes);
}

QByteArray QuickTimer::encode(const QList<QuickTimer>& timers)
{
    QJsonArray array;
    for (const QuickTimer& timer : timers) {
        QJsonObject object;
        object.insert(QStringLiteral("id"), DateCoding::uuidString(timer.id));
        object.insert(QStringLiteral("duration"), timer.duration);
        object.insert(QStringLiteral("endDate"), DateCoding::referenceDate().msecsTo(timer.endDate) / 1000.0);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<QuickTimer> QuickTimer::decode(const QByteArray& data)
{
    QList<QuickTimer> timers;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isArray())
        return timers;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        const QJsonValue duration = object.value(QStringLiteral("duration"));
        const QJsonValue end = object.value(QStringLiteral("endDate"));
        // The types are checked before converting, since a mistyped number would otherwise read as
        // 0. An element that is not an object becomes an empty one and is dropped here too.
        if (!id.isString() || !duration.isDouble() || !end.isDouble())
            continue;
        const QUuid uuid = QUuid::fromString(id.toString());
        if (uuid.isNull() || !std::isfinite(end.toDouble()))
            continue;
        // Seconds go back to whole milliseconds by rounding, so a fraction such as 0.29 is not cut
        // short.
        timers.append(QuickTimer {uuid, duration.toDouble(),
            DateCoding::referenceDate().addMSecs(std::llround(end.toDouble() * 1000.0)).toLocalTime()});
    }
    return timers;
}
