/*
 * Pins down the small conversions shared by the integrations: loose JSON numbers, integers scanned
 * out of text, deploy state labels, money between currencies and ISO dates. The tests are mostly
 * tables of input and expected result, and input that cannot be read has to give nullopt rather
 * than zero.
 */
#include "Features/Integrations/ProviderRoutines.h"
#include "Features/Integrations/CurrencyUnits.h"
#include "Features/Integrations/DeployStatus.h"
#include "Net/ProviderHTTP.h"

#include <QCalendar>
#include <gtest/gtest.h>

namespace {

std::optional<QJsonValue> json(const char* text)
{
    return ProviderHTTP::parseJson(text);
}

} // namespace

TEST(ProviderRoutines, LooseNumberReadings)
{
    // Integers drop the fraction toward zero, so -12.9 gives -12. Cents must be rounded: 19.99
    // times 100 falls just below 1999 in binary floating point, and cutting it off would give
    // 1998. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it must not pass through
    // one. Quoted numbers and values beyond qint64 give nullopt.
    const struct {
        const char* value;
        std::optional<qint64> integer;
        std::optional<qint64> cents;
    } rows[] = {
        {"12.9", 12, 1290},
        {"-12.9", -12, -1290},
        {"19.99", 19, 1999},
        {"7", 7, 700},
        {"\"12\"", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt},
        {"9007199254740993", 9007199254740993LL, 900719925474099300LL},
        {"92233720368547758070", std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ProviderRoutines::intFromJSON(json(row.value)), row.integer);
        EXPECT_EQ(ProviderRoutines::usdToCents(json(row.value)), row.cents);
    }
    EXPECT_EQ(ProviderRoutines::intFromJSON(std::nullopt), std::nullopt);
}

TEST(ProviderRoutines, FirstIntegerScanners)
{
    const QStringList karma {QStringLiteral("karma: ([\\d,]+)"), QStringLiteral("(\\d+) points")};
    EXPECT_EQ(ProviderRoutines::firstIntIgnoringCase("KARMA: 1,234", karma), 1234);
    // The first pattern does match here, but its "1,234" keeps the comma and is not a plain
    // integer, so the second pattern supplies 5.
    EXPECT_EQ(ProviderRoutines::firstIntExact("karma: 1,234 and 5 points", karma), 5);
    // A capture without digits, or one too large as in the next line, moves on to the next pattern
    // instead of ending the scan.
    EXPECT_EQ(ProviderRoutines::firstIntIgnoringCase("karma: ,,, and 6 points", karma), 6);
    EXPECT_EQ(ProviderRoutines::firstIntIgnoringCase("karma: 99999999999999999999 or 7 points", karma), 7);
    EXPECT_EQ(ProviderRoutines::firstIntExact("nothing", {QStringLiteral("(unclosed"), QStringLiteral("(x)?y")}),
        std::nullopt);
}

TEST(ProviderRoutines, DeployChips)
{
    // States are matched by exact case: "READY" has its own chip, while "ready" falls through to
    // the plain circle with its own text capitalized, as does an unlisted state.
    const struct {
        const char* state;
        const char* icon;
        const char* text;
    } rows[] = {
        {"READY", "checkmark.circle", "Deployed"},
        {"FAILED", "xmark.circle", "Build failed"},
        {"CANCELLED", "slash.circle", "Canceled"},
        {"PROCESSING", "clock", "Building\u2026"},
        {"ENQUEUED", "clock", "Queued"},
        {"", "circle", "Unknown"},
        {"ready", "circle", "Ready"},
        {"PROMOTED", "circle", "Promoted"},
    };
    for (const auto& row : rows) {
        const auto chip = DeployStatus::chip(QString::fromUtf8(row.state));
        EXPECT_EQ(chip.icon, QString::fromUtf8(row.icon)) << row.state;
        EXPECT_EQ(chip.text, QString::fromUtf8(row.text)) << row.state;
    }
}

// The rate counts source units per target unit, and both minor units are applied: 1000 fils are 1
// dinar, 1 / 0.25 is 4 dollars, and that is 400 cents.
TEST(ProviderRoutines, MoneyConvertsByEachCurrencysMinorUnits)
{
    EXPECT_EQ(CurrencyUnits::fractionDigits("usd"), 2);
    EXPECT_EQ(CurrencyUnits::fractionDigits("JPY"), 0);
    EXPECT_EQ(CurrencyUnits::fractionDigits("KRW"), 0);
    EXPECT_EQ(CurrencyUnits::fractionDigits("BHD"), 3);
    EXPECT_EQ(CurrencyUnits::fractionDigits("KWD"), 3);
    EXPECT_EQ(CurrencyUnits::fractionDigits("??"), 2);
    // 1,500 yen at 150 yen a dollar is ten dollars.
    EXPECT_EQ(CurrencyUnits::convert(1500, "JPY", "USD", 150), 1000);
    // 1.000 dinar at 0.25 dinar a dollar is four dollars.
    EXPECT_EQ(CurrencyUnits::convert(1000, "BHD", "usd", 0.25), 400);
    // Ten dollars at 150 yen a dollar is 1,500 yen (no minor unit).
    EXPECT_EQ(CurrencyUnits::convert(1000, "usd", "jpy", 1.0 / 150), 1500);
    // A rate of zero or below gives no amount, as it cannot be divided by sensibly.
    EXPECT_EQ(CurrencyUnits::convert(1000, "EUR", "USD", 0), std::nullopt);
    EXPECT_EQ(CurrencyUnits::convert(1000, "EUR", "USD", -1), std::nullopt);
}

TEST(ProviderRoutines, ServerDatesAreGregorianWhateverTheLocale)
{
    // The default locale is shared by the whole process, so it is saved here and put back at the
    // end. EXPECT_EQ lets the test go on after a mismatch, so the restoring line is still reached.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    EXPECT_EQ(ProviderRoutines::isoDate(QDateTime(QDate(2026, 3, 4), QTime(10, 0))), QStringLiteral("2026-03-04"));
    QLocale::setDefault(previous);
}
