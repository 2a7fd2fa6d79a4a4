/*
 * Pins how counts, money and distances become text. Large counts and amounts are tried in a
 * compact form first and fall back to grouped digits when no unit fits, so money and count share
 * the same gaps. The settings decide between US English and the system locale for grouping, while
 * compact texts and short distances keep one form everywhere. The 64-bit extremes appear in the
 * tables to catch overflow and the loss of digits in a double.
 */
#include "FramingTestHelpers.h"
#include "Ui/Framing/StatFraming.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The largest value is odd and far above 2^53, so a detour through double would change its last
// digits.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
// The minimum has no positive counterpart in 64 bits, so negating it to format the digits would
// overflow.
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

} // namespace

// The compact form shows through count(); the rest is grouped "en_US".
TEST(StatFramingCount, CompactFormsAndGroupedFallbackInUsEnglish)
{
    // The compact form starts at 100,000 in magnitude. Thousands are whole; millions have one
    // decimal below 10 and none from there on, which is why 999,499,999 reads 999M and not 999.5M.
    // From 999.5 billion up there is no further unit, so the digits are grouped.
    const struct {
        qint64 value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {12345, "12,345"},
        {99999, "99,999"},
        {-99999, "-99,999"},
        {100000, "100K"},
        {150000, "150K"},
        {999499, "999K"},
        // 999,500 up to a million fits no unit.
        {999500, "999,500"},
        {999999, "999,999"},
        {1000000, "1M"},
        {-1240000, "-1.2M"},
        {2500000, "2.5M"},
        {3000000, "3M"},
        // "%.1f" of 9.95 (just below in binary) and of 9.96, whose "10.0" loses its ".0".
        {9950000, "9.9M"},
        {9960000, "10M"},
        {45000000, "45M"},
        {999499999, "999M"},
        {999500000, "999,500,000"},
        {1000000000, "1B"},
        {999499999999, "999B"},
        {999500000000, "999,500,000,000"},
        {kMax, "9,223,372,036,854,775,807"},
        {kMin, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::count(c.value, usSettings()), QString::fromUtf8(c.expected)) << "value " << c.value;
}

TEST(StatFramingCount, SystemNumberFormatPicksTheLocaleOnlyWhenOn)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(StatFraming::count(12345, systemFormatSettings(german)), QStringLiteral("12.345"));
    // The German locale is present but the preference is off, so the comma of US English stays.
    EXPECT_EQ(StatFraming::count(12345, FramingSettings {UnitSystem::metric, false, german}), QStringLiteral("12,345"));
    // The compact form is the same everywhere.
    EXPECT_EQ(StatFraming::count(2500000, systemFormatSettings(german)), QStringLiteral("2.5M"));
}

// The minor units are first scaled to an amount, and that amount picks the form: 15000000 cents
// are 150,000 dollars and read $150K, while 123456 yen are already whole and read ¥123K. Trailing
// zeros of the fraction are dropped, so 12.50 reads 12.5. The code may be in either case.
TEST(StatFramingMoney, UsEnglishTable)
{
    const struct {
        qint64 cents;
        const char* code;
        const char* expected;
    } cases[] = {
        {123400, "usd", "$1,234"},
        {1250, "usd", "$12.5"},
        {1999, "usd", "$19.99"},
        {5, "USD", "$0.05"},
        {0, "usd", "$0"},
        {-1250, "usd", "-$12.5"},
        {150000, "usd", "$1,500"},
        {15000000, "usd", "$150K"},
        {120000000, "usd", "$1.2M"},
        // Symbol in front of the compact text, which carries its own sign.
        {-15000000, "usd", "$-150K"},
        // 999,500.00 has no compact form.
        {99950000, "usd", "$999,500"},
        {25000000, "eur", "€250K"},
        {1250, "EUR", "€12.5"},
        {123400, "gbp", "£1,234"},
        // ICU keeps a letter symbol apart from the digits with a no-break space.
        {1250, "chf", "CHF\u00A012.5"},
        {25000000, "chf", "CHF250K"},
        // Each currency's own minor units: the yen has none, the Kuwaiti and
        // Bahraini dinars have thousandths.
        {123456, "jpy", "¥123K"},
        {12345, "jpy", "¥12,345"},
        {1234, "JPY", "¥1,234"},
        {250000, "jpy", "¥250K"},
        {50000, "krw", "₩50,000"},
        {1234567, "kwd", "KWD\u00A01,234.567"},
        {1500, "bhd", "BHD\u00A01.5"},
        {250000000, "kwd", "KWD250K"},
        // A well-formed code ICU does not know is its own symbol.
        {1250, "xyz", "XYZ\u00A012.5"},
        {25000000, "xyz", "XYZ250K"},
        // Amounts beyond what a double holds keep every digit.
        {kMax, "usd", "$92,233,720,368,547,758.07"},
        {kMin, "usd", "-$92,233,720,368,547,758.08"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatFraming::money(c.cents, QString::fromUtf8(c.code), usSettings()), QString::fromUtf8(c.expected))
            << c.cents << " " << c.code;
    }
}

// Anything but three ASCII letters is not a currency code. The amount is then divided by 100 and
// shown without a symbol, whereas the compact form uses the dollar sign.
TEST(StatFramingMoney, CodeThatIsNoCurrencyShowsTheAmountNotItsCents)
{
    const struct {
        qint64 cents;
        const char* code;
        const char* expected;
    } cases[] = {
        {1250, "", "12.5"},
        {1250, "US", "12.5"},
        {1250, "USDX", "12.5"},
        {1250, "123", "12.5"},
        {1250, "ÉUR", "12.5"},
        {15000000, "", "$150K"},
        {15000000, "1$3", "$150K"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatFraming::money(c.cents, QString::fromUtf8(c.code), usSettings()), QString::fromUtf8(c.expected))
            << c.cents << " " << c.code;
    }
}

// German puts the euro sign behind the digits after a no-break space and uses a decimal comma. The
// compact text takes only the symbol from the locale, so the sign stays in front.
TEST(StatFramingMoney, SystemNumberFormatUsesTheLocalesPatternAndSymbol)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(
        StatFraming::money(1250, QStringLiteral("eur"), systemFormatSettings(german)), QStringLiteral("12,5\u00A0€"));
    EXPECT_EQ(StatFraming::money(123400, QStringLiteral("eur"), systemFormatSettings(german)),
        QStringLiteral("1.234\u00A0€"));
    EXPECT_EQ(
        StatFraming::money(25000000, QStringLiteral("eur"), systemFormatSettings(german)), QStringLiteral("€250K"));
    // Canadian English writes the US dollar as US$, which tells the locale's symbol apart from the
    // plain $ used when the preference is off.
    const QLocale canadian(QLocale::English, QLocale::Canada);
    EXPECT_EQ(
        StatFraming::money(15000000, QStringLiteral("usd"), systemFormatSettings(canadian)), QStringLiteral("US$150K"));
    EXPECT_EQ(
        StatFraming::money(15000000, QStringLiteral("usd"), FramingSettings {UnitSystem::metric, false, canadian}),
        QStringLiteral("$150K"));
}

// Metres and feet are cut, so 999.99 stays 999m and 1609.3 m, about 5279.9 ft, reads 5279ft. The
// switch to one-decimal kilometres or miles happens at exactly 1000 m and 1609.344 m. Non-finite
// input counts as zero.
TEST(StatFramingDistance, MetricAndImperialTable)
{
    const struct {
        UnitSystem units;
        double metres;
        const char* expected;
    } cases[] = {
        {UnitSystem::metric, 0, "0m"},
        {UnitSystem::metric, 850, "850m"},
        {UnitSystem::metric, 999, "999m"},
        {UnitSystem::metric, 999.99, "999m"},
        {UnitSystem::metric, 1000, "1.0km"},
        {UnitSystem::metric, 1234, "1.2km"},
        {UnitSystem::metric, 12345678, "12345.7km"},
        {UnitSystem::imperial, 1, "3ft"},
        {UnitSystem::imperial, 1609.3, "5279ft"},
        {UnitSystem::imperial, 1609.344, "1.0mi"},
        {UnitSystem::imperial, 2414.016, "1.5mi"},
        {UnitSystem::metric, kNaN, "0m"},
        {UnitSystem::metric, kInf, "0m"},
        {UnitSystem::imperial, -kInf, "0ft"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::distance(c.metres, usSettings(c.units)), QString::fromUtf8(c.expected)) << c.metres;
}

TEST(StatFramingDistance, DecimalPointIgnoresTheLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The preference is on and German would write 1,2, yet the point stays.
    EXPECT_EQ(StatFraming::distance(1234, systemFormatSettings(german)), QStringLiteral("1.2km"));
}

// Halves round away from zero, so 0.5 reads 1 and -0.5 reads -1. Miles are converted before
// rounding: 12345 / 1.609344 is about 7670.8, hence 7,671. 1e300 clamps to the 64-bit maximum.
TEST(StatFramingDistance, KilometersRoundAndGroupForTheSystemLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        FramingSettings settings;
        double km;
        const char* expected;
    } cases[] = {
        {usSettings(), 12345, "12,345 km"},
        {usSettings(), 12345.5, "12,346 km"},
        {usSettings(), 0.5, "1 km"},
        {usSettings(), -0.5, "-1 km"},
        {usSettings(UnitSystem::imperial), 12345, "7,671 mi"},
        // Grouping follows the system locale even with the number preference off.
        {FramingSettings {UnitSystem::metric, false, german}, 12345, "12.345 km"},
        {usSettings(), kNaN, "0 km"},
        {usSettings(), kInf, "0 km"},
        {usSettings(), 1e300, "9,223,372,036,854,775,807 km"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatFraming::kilometers(c.km, c.settings), QString::fromUtf8(c.expected)) << c.km;
}
