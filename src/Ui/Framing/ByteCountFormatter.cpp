/*
 * Picks a decimal unit for a byte count, rounds in integer arithmetic to the last digit that unit
 * shows, and places the decimal point as text.
 */
#include "Ui/Framing/ByteCountFormatter.h"

#include <array>

namespace {

struct Unit {
    const char* name;
    quint64 size;
    int fractionDigits;
};

// fileStyle climbs this table from the start, so the sizes must stay in ascending order.
constexpr std::array<Unit, 6> kUnits = {{
    {"KB", 1000ULL, 0},
    {"MB", 1000ULL * 1000, 1},
    {"GB", 1000ULL * 1000 * 1000, 2},
    {"TB", 1000ULL * 1000 * 1000 * 1000, 2},
    {"PB", 1000ULL * 1000 * 1000 * 1000 * 1000, 2},
    {"EB", 1000ULL * 1000 * 1000 * 1000 * 1000 * 1000, 2},
}};

constexpr quint64 powerOfTen(int exponent)
{
    quint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// magnitude in the unit as a whole number of its last shown digit, rounded
// half up. Every unit from MB up is a multiple of the divisor, and magnitude
// stays below 2^63, so adding half the divisor cannot overflow.
quint64 scaled(quint64 magnitude, const Unit& unit)
{
    // For MB the divisor is 1,000,000 / 10 = 100,000, so 12,345,678 bytes give 123, later written
    // as 12.3.
    const quint64 divisor = unit.size / powerOfTen(unit.fractionDigits);
    return (magnitude + divisor / 2) / divisor;
}

} // namespace

QString ByteCountFormatter::fileStyle(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const bool negative = bytes < 0;
    // Negating in unsigned arithmetic also handles the smallest qint64, whose magnitude no qint64
    // can hold.
    const quint64 magnitude = negative ? quint64(0) - quint64(bytes) : quint64(bytes);
    const QString sign = negative ? QStringLiteral("-") : QString();

    if (magnitude < 1000)
        return sign + QString::number(magnitude)
            + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));

    size_t index = 0;
    while (index + 1 < kUnits.size() && magnitude >= kUnits[index + 1].size)
        ++index;
    quint64 value = scaled(magnitude, kUnits[index]);
    // 999,950 bytes round to 1000 in KB, so the count is scaled again from the exact bytes: 10
    // tenths of a MB, written "1 MB".
    if (index + 1 < kUnits.size() && value >= 1000 * powerOfTen(kUnits[index].fractionDigits)) {
        ++index;
        value = scaled(magnitude, kUnits[index]);
    }

    const Unit& unit = kUnits[index];
    const quint64 scale = powerOfTen(unit.fractionDigits);
    QString text = QString::number(value / scale);
    if (unit.fractionDigits > 0) {
        // Padding keeps the leading zero of the fraction: 1,050,000,000 bytes give 105 hundredths,
        // remainder 5, and must read "1.05 GB", not "1.5 GB".
        QString fraction = QString::number(value % scale).rightJustified(unit.fractionDigits, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (!fraction.isEmpty())
            text += QLatin1Char('.') + fraction;
    }
    return sign + text + QLatin1Char(' ') + QLatin1String(unit.name);
}
