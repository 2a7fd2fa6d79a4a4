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

    // Minor units as money in the given currency, by the currency's own ISO
    // minor units (ICU): cents for the dollar, none for the yen, thousandths
    // for the Kuwaiti dinar; trailing zeros dropped, so whole amounts show no
    // fraction. The amount is handed to ICU as exact decimal text, so even the largest
    // 64-bit amounts keep every digit. Empty when the code is not three ASCII
    // letters (after upper-casing) or ICU cannot format it.
    static std::optional<QString> currency(qint64 minorUnits, const QString& currencyCode, const QLocale& locale);

    // The currency's minor-unit digits (ISO 4217, from ICU): 2 for USD, 0 for
    // JPY and KRW, 3 for BHD and KWD; 2 for a code that is not three letters.
    static int fractionDigits(const QString& currencyCode);
    // minorUnits / 10^digits with the locale's grouping, trailing zeros
    // dropped; empty when ICU cannot format it.
    static std::optional<QString> decimal(qint64 minorUnits, int digits, const QLocale& locale);

    // The symbol the locale uses for the currency ("$", "€", "CHF"); an
    // unknown but well-formed code is its own symbol. Empty when the code is
    // not three ASCII letters.
    static QString currencySymbol(const QString& currencyCode, const QLocale& locale);
};
