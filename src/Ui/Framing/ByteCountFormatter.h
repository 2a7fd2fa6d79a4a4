#pragma once

#include <QString>
#include <QtGlobal>

// Byte counts the way file managers show file sizes, in English.
//
// fileStyle() rules:
// - Units are decimal: KB = 1000 bytes, MB = 1000 KB, then GB, TB, PB, EB.
// - 0 reads "Zero KB".
// - Below 1000 bytes the exact count with the word "byte" or "bytes":
//   "1 byte", "999 bytes".
// - From 1000 bytes up, the largest unit the count reaches, with a number of
//   fraction digits set by the unit: none for KB, one for MB, two for GB and
//   every larger unit. The last digit is rounded half up (on the exact byte
//   count, not a floating-point value) and trailing zeros after the point are
//   dropped, the point too when nothing remains: "1 KB", "2 KB" for 1500,
//   "12.3 MB", "1.5 GB", "245.3 GB", "2 TB".
// - When rounding reaches 1000 of a unit the next unit is used instead
//   ("1 MB" for 999,999 bytes, never "1000 KB").
// - A negative count is the count of its magnitude with a leading "-".
// - The decimal separator is always "."; no figure reaches four digits, so
//   there is never a grouping separator.
class ByteCountFormatter
{
public:
    ByteCountFormatter() = delete;

    static QString fileStyle(qint64 bytes);
};
