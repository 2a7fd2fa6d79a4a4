#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// Dates and times written with Unicode date patterns ("HH:mm", "EEEE, MMMM d")
// or with skeletons that the locale turns into its own pattern ("EEE MMM d"
// becomes "Tue, Jun 9" in English and "Di., 9. Juni" in German). ICU does the
// writing; the moment is first turned into its wall-clock time in the given
// zone, so ICU never needs to know the zone itself.
namespace DatePatterns {

// The moment in zone, written with a fixed pattern in the locale's words.
QString format(const QDateTime& moment, const QString& pattern, const QTimeZone& zone = QTimeZone::systemTimeZone(),
    const QLocale& locale = QLocale::system());

// The locale's best pattern for a skeleton, then format().
QString formatSkeleton(const QDateTime& moment, const QString& skeleton,
    const QTimeZone& zone = QTimeZone::systemTimeZone(), const QLocale& locale = QLocale::system());

// The pattern a skeleton stands for in a locale.
QString bestPattern(const QString& skeleton, const QLocale& locale = QLocale::system());

// The week of the year of a calendar day under the locale's week rules (the
// first day of the week and how many days the first week needs); 0 when the
// calendar cannot tell.
int weekOfYear(const QDate& day, const QLocale& locale = QLocale::system());

} // namespace DatePatterns
