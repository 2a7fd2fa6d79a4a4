/*
 * Formats whole numbers and money through ICU, returning an empty result when ICU reports an
 * error. A QLocale is first turned into an ICU locale, and a currency code has to pass isoCode
 * before ICU sees it. Money travels as decimal text: fractionDigits says how many minor digits
 * there are, decimalText places the point, and the remainder decides whether a fraction may show.
 * ICU calls do nothing once their status holds a failure, so one check after the last call also
 * covers the earlier ones.
 */
#include "Ui/Framing/LocaleNumberFormatter.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

icu::Locale icuLocale(const QLocale& locale)
{
    // The BCP 47 tag keeps a non-default script (sr-Latn) that QLocale::name()
    // would lose; the C locale comes out as plain "en".
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray tag = locale.bcp47Name().toLatin1();
    icu::Locale result = icu::Locale::forLanguageTag(tag.constData(), status);
    // A tag ICU cannot use leads to US English formatting instead of a failure, so callers always
    // get a usable locale.
    if (U_FAILURE(status) || result.isBogus())
        return icu::Locale::getUS();
    return result;
}

QString fromIcu(const icu::UnicodeString& text)
{
    // Both types hold UTF-16 code units, which makes the cast possible. The constructor copies
    // them, so the result outlives the ICU string.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// ICU takes a currency as a NUL-terminated three-letter code; it accepts
// digits too and misreads non-ASCII text, so only A-Z passes.
std::optional<std::array<UChar, 4>> isoCode(const QString& currencyCode)
{
    // Upper-casing comes before the length check because it can change the length: "ß" becomes
    // "SS".
    const QString upper = currencyCode.toUpper();
    if (upper.size() != 3)
        return std::nullopt;
    // Zero-filled, so the fourth element is the terminator ICU expects after the three letters.
    std::array<UChar, 4> code {};
    for (int i = 0; i < 3; ++i) {
        const char16_t c = upper.at(i).unicode();
        if (c < u'A' || c > u'Z')
            return std::nullopt;
        code[size_t(i)] = c;
    }
    return code;
}

quint64 tenToThe(int digits)
{
    quint64 scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    return scale;
}

// minorUnits / 10^digits as exact decimal text ("-12.50"); the magnitude
// goes through unsigned arithmetic so the smallest 64-bit value has no
// overflow.
std::string decimalText(qint64 minorUnits, int digits)
{
    const bool negative = minorUnits < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(minorUnits) : quint64(minorUnits);
    const quint64 scale = tenToThe(digits);
    std::array<char, 48> buffer {};
    if (digits == 0) {
        std::snprintf(
            buffer.data(), buffer.size(), "%s%llu", negative ? "-" : "", static_cast<unsigned long long>(magnitude));
    } else {
        // The remainder is padded to the full digit count, so 1205 with two digits gives "12.05",
        // not "12.5". The sign is written separately because a whole part of zero would lose it:
        // -50 gives "-0.50".
        std::snprintf(buffer.data(), buffer.size(), "%s%llu.%0*llu", negative ? "-" : "",
            static_cast<unsigned long long>(magnitude / scale), digits,
            static_cast<unsigned long long>(magnitude % scale));
    }
    return std::string(buffer.data());
}

} // namespace

std::optional<QString> LocaleNumberFormatter::integer(qint64 value, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber formatted = icu::number::NumberFormatter::withLocale(icuLocale(locale))
                                                       .precision(icu::number::Precision::integer())
                                                       .formatInt(value, status);
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status) || text.isEmpty())
        return std::nullopt;
    return fromIcu(text);
}

std::optional<QString> LocaleNumberFormatter::currency(
    qint64 minorUnits, const QString& currencyCode, const QLocale& locale)
{
    const auto code = isoCode(currencyCode);
    if (!code)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit unit(code->data(), status);
    if (U_FAILURE(status))
        return std::nullopt;
    const int digits = fractionDigits(currencyCode);
    const qint64 scale = qint64(tenToThe(digits));
    // An explicit precision replaces the currency's default, which would write a dollar amount
    // with two digits even when they are zeros. With two minor digits, 1200 leaves no remainder
    // and shows 12, while 1250 shows 12.5. Nothing is rounded away, since the text has no more
    // digits than the precision allows.
    const icu::number::FractionPrecision precision = minorUnits % scale == 0
        ? icu::number::Precision::maxFraction(0)
        : icu::number::Precision::minMaxFraction(0, digits);
    const std::string decimal = decimalText(minorUnits, digits);
    const icu::number::FormattedNumber formatted = icu::number::NumberFormatter::withLocale(icuLocale(locale))
                                                       .unit(unit)
                                                       .precision(precision)
                                                       .formatDecimal(decimal.c_str(), status);
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status) || text.isEmpty())
        return std::nullopt;
    return fromIcu(text);
}

int LocaleNumberFormatter::fractionDigits(const QString& currencyCode)
{
    const auto code = isoCode(currencyCode);
    if (!code)
        return 2;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(code->data(), &status);
    // ICU reports a failure as a negative count. Keeping the result within 0 to 4 also keeps the
    // scale built from it between 1 and 10,000, so dividing by it is always possible.
    if (U_FAILURE(status) || digits < 0 || digits > 4)
        return 2;
    return digits;
}

// Follows the same path as currency without a unit. The caller must keep digits within 0 to 18,
// because 10^19 no longer fits the signed scale.
std::optional<QString> LocaleNumberFormatter::decimal(qint64 minorUnits, int digits, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const qint64 scale = qint64(tenToThe(digits));
    const icu::number::FractionPrecision precision = minorUnits % scale == 0
        ? icu::number::Precision::maxFraction(0)
        : icu::number::Precision::minMaxFraction(0, digits);
    const std::string text = decimalText(minorUnits, digits);
    const icu::number::FormattedNumber formatted = icu::number::NumberFormatter::withLocale(icuLocale(locale))
                                                       .precision(precision)
                                                       .formatDecimal(text.c_str(), status);
    const icu::UnicodeString result = formatted.toString(status);
    if (U_FAILURE(status) || result.isEmpty())
        return std::nullopt;
    return fromIcu(result);
}

QString LocaleNumberFormatter::currencySymbol(const QString& currencyCode, const QLocale& locale)
{
    const auto code = isoCode(currencyCode);
    if (!code)
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    // The C interface requires this output argument; its value is not used here.
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const UChar* name = ucurr_getName(
        code->data(), icuLocale(locale).getName(), UCURR_SYMBOL_NAME, &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || !name || length <= 0)
        return QString();
    // The pointer leads to text ICU owns, or back to the local code array when ICU has no name for
    // the currency, so the characters are copied before returning.
    return QString(reinterpret_cast<const QChar*>(name), length);
}
