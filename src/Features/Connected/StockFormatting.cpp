/*
 * Turns quotes into the text and colours shown for them and answers questions about a list of
 * quotes. The functions keep no changing state: results follow from the arguments, and
 * changeText() tests the prices before it calculates with them.
 */
#include "Features/Connected/StockFormatting.h"

#include <cmath>

QString StockFormatting::displaySymbol(const QString& symbol)
{
    // Looked up before the caret rule below, which would turn "^GSPC" into "GSPC" instead of
    // "SPX".
    static const QList<std::pair<QString, QString>> indices {{QStringLiteral("^GSPC"), QStringLiteral("SPX")},
        {QStringLiteral("^IXIC"), QStringLiteral("IXIC")}, {QStringLiteral("^DJI"), QStringLiteral("DOW")},
        {QStringLiteral("^FTSE"), QStringLiteral("FTSE")}, {QStringLiteral("^N225"), QStringLiteral("N225")}};
    for (const auto& [raw, shown] : indices) {
        if (symbol == raw)
            return shown;
    }
    if (symbol.startsWith(QLatin1Char('^')))
        return symbol.mid(1);
    QString shown = symbol;
    return shown.remove(QStringLiteral("-USD"));
}

namespace {

constexpr double kLargestUsable = 1e12;

} // namespace

bool StockFormatting::isUsable(double value)
{
    // NaN and infinities fail the first test; the limit itself is already too large.
    return std::isfinite(value) && std::abs(value) < kLargestUsable;
}

QString StockFormatting::unavailableText()
{
    return QString(QChar(0x2014));
}

QString StockFormatting::changeText(const StockQuote& quote)
{
    if (!hasUsablePrices(quote))
        return unavailableText();
    // A zero close skips the division. A price of 101.25 after a close of 100 gives 1.25; the sign
    // is written separately, hence the absolute value below.
    const double percent
        = quote.previousClose != 0 ? (quote.price - quote.previousClose) / quote.previousClose * 100 : 0;
    const QString sign = percent >= 0 ? QStringLiteral("+") : QString(QChar(0x2212));
    return sign + QString::asprintf("%.2f%%", std::abs(percent));
}

QColor StockFormatting::trendColour(bool up, const Palette& palette)
{
    if (palette.hasDarkText())
        return up ? QColor::fromRgbF(0.10f, 0.52f, 0.33f) : QColor::fromRgbF(0.74f, 0.22f, 0.24f);
    return up ? QColor::fromRgbF(0.45f, 0.86f, 0.62f) : QColor::fromRgbF(1.0f, 0.52f, 0.48f);
}

bool StockFormatting::isMarketOpen(const QList<StockQuote>& quotes, const QDateTime& now)
{
    for (const StockQuote& quote : quotes) {
        // Coins are passed over even when their session holds now, so a list of coins alone, like
        // an empty one, reads as closed.
        if (!quote.isCrypto() && quote.isInSession(now))
            return true;
    }
    return false;
}

bool StockFormatting::hasStockQuote(const QList<StockQuote>& quotes)
{
    for (const StockQuote& quote : quotes) {
        if (!quote.isCrypto())
            return true;
    }
    return false;
}
