#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The figures of the "time passing" widget. Every function works in the time
// zone that `now` carries (the local zone for the minute clock), so a month
// across a daylight-saving change is measured in real seconds.
namespace ProgressMath {

// The year of now, written as a plain number ("2026", never "2,026").
QString yearLabel(const QDateTime& now);
// (now - start of the year) / (start of the next year - start of the year).
double yearFraction(const QDateTime& now);
// The same for the month.
double monthFraction(const QDateTime& now);
// The month's full name in the locale ("December").
QString monthName(const QDateTime& now, const QLocale& locale = QLocale());
// The whole percent, cut rather than rounded ("99%" a minute before the end),
// kept within 0...100 so a fraction that is no number shows "0%".
QString percentText(double fraction);
// A fraction fit for drawing: within 0...1, 0 when it is no number.
double drawableFraction(double fraction);

} // namespace ProgressMath
