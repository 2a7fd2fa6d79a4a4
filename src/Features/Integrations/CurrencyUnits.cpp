/*
 * Scales amounts between the minor units of two currencies.
 */
#include "Features/Integrations/CurrencyUnits.h"

#include "Ui/Framing/LocaleNumberFormatter.h"

#include <cmath>

int CurrencyUnits::fractionDigits(const QString& code)
{
    return LocaleNumberFormatter::fractionDigits(code);
}

double CurrencyUnits::perMajorUnit(const QString& code)
{
    return std::pow(10.0, fractionDigits(code));
}

std::optional<qint64> CurrencyUnits::convert(qint64 amount, const QString& from, const QString& to, double rate)
{
    // Written as a negation so that NaN is refused too.
    if (!(rate > 0) || !std::isfinite(rate))
        return std::nullopt;
    // 1000 US cents at 3.25 dollars per dinar: 10 / 3.25 * 1000 rounds to 3077.
    const double converted = std::round(double(amount) / perMajorUnit(from) / rate * perMajorUnit(to));
    if (!(converted >= -9.2233720368547758e18 && converted < 9.2233720368547758e18))
        return std::nullopt;
    return qint64(converted);
}
