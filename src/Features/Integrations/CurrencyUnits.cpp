#include "Features/Integrations/CurrencyUnits.h"

#include <cmath>
#include <unicode/ucurr.h>

int CurrencyUnits::fractionDigits(const QString& code)
{
    const QString upper = code.toUpper();
    if (upper.size() != 3)
        return 2;
    UChar iso[4] = {};
    for (int i = 0; i < 3; ++i) {
        const char16_t c = upper.at(i).unicode();
        if (c < u'A' || c > u'Z')
            return 2;
        iso[i] = c;
    }
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(iso, &status);
    if (U_FAILURE(status) || digits < 0 || digits > 4)
        return 2;
    return digits;
}

double CurrencyUnits::perMajorUnit(const QString& code)
{
    return std::pow(10.0, fractionDigits(code));
}

std::optional<qint64> CurrencyUnits::convert(qint64 amount, const QString& from, const QString& to, double rate)
{
    if (!(rate > 0) || !std::isfinite(rate))
        return std::nullopt;
    const double converted = std::round(double(amount) / perMajorUnit(from) / rate * perMajorUnit(to));
    if (!(converted >= -9.2233720368547758e18 && converted < 9.2233720368547758e18))
        return std::nullopt;
    return qint64(converted);
}
