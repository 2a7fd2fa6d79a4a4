#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// Locale-aware whole numbers and money through ICU, so any ISO 4217 code gets
// the symbol and placement its locale gives it. Each call builds its own
// formatter, which keeps these safe to call from any thread.
class LocaleNumberFormatter
{
public:
    LocaleNumberFormatter() = delete;

    // The value with the locale's grouping and no fraction digits; empty when
    // ICU cannot format it.
    static std::optional<QString> integer(qint64 value, const QLocale& locale);

    // minorUnits / 100 as money in the given currency: two fraction digits at
    // most, trailing zeros dropped, so whole amounts show none. The hundredth
    // is always the minor unit, whatever the currency's own minor-unit digits.
    // The amount is handed to ICU as exact decimal text, so even the largest
    // 64-bit amounts keep every digit. Empty when the code is not three ASCII
    // letters (after upper-casing) or ICU cannot format it.
    static std::optional<QString> currency(qint64 minorUnits, const QString& currencyCode, const QLocale& locale);

    // The symbol the locale uses for the currency ("$", "€", "CHF"); an
    // unknown but well-formed code is its own symbol. Empty when the code is
    // not three ASCII letters.
    static QString currencySymbol(const QString& currencyCode, const QLocale& locale);
};
