#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// The forms dates and identifiers take in stored records: dates as seconds
// since 2001-01-01 00:00:00 UTC (fractions kept), identifiers as upper-case
// UUID text without braces.
class DateCoding
{
public:
    static double toReferenceSeconds(const QDateTime& date);
    static QDateTime fromReferenceSeconds(double seconds);
    static QDateTime referenceDate();

    static QString uuidString(const QUuid& uuid);
    // Accepts upper- or lower-case text, with or without braces; a null QUuid
    // when the text is no UUID.
    static QUuid uuidFromString(const QString& text);
};
