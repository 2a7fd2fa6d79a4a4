#pragma once

#include <QString>
#include <optional>

// How many minor units a currency's major unit has, by ISO 4217 (through
// ICU): 100 for the dollar, 1 for the yen, 1000 for the Kuwaiti dinar.
// Money from the services comes in minor units of its own currency, so a
// conversion between currencies first scales by these.
class CurrencyUnits
{
public:
    CurrencyUnits() = delete;

    // Fraction digits of a three-letter code; 2 for a code ICU does not know.
    static int fractionDigits(const QString& code);
    static double perMajorUnit(const QString& code);
    // An amount in minor units of `from` as minor units of `to`, given how
    // many units of `from` one unit of `to` is worth; rounded half away
    // from zero. Absent for a rate that is not positive or a result beyond
    // the 64-bit range.
    static std::optional<qint64> convert(qint64 amount, const QString& from, const QString& to, double rate);
};
