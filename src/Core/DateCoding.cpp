#include "Core/DateCoding.h"

#include <QTimeZone>
#include <cmath>

QDateTime DateCoding::referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

double DateCoding::toReferenceSeconds(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - referenceDate().toMSecsSinceEpoch()) / 1000.0;
}

QDateTime DateCoding::fromReferenceSeconds(double seconds)
{
    // Out-of-range or non-finite input gives an invalid date rather than an
    // undefined conversion; decoders treat an invalid date as a failed field.
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms) || std::fabs(ms) > 1e17)
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(referenceDate().toMSecsSinceEpoch() + qint64(std::llround(ms)));
}

QString DateCoding::uuidString(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QUuid DateCoding::uuidFromString(const QString& text)
{
    return QUuid::fromString(text);
}
