#pragma once

#include "Features/Connected/StockQuote.h"
#include "Ui/Palette.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

// How the stocks widget and its options panel write a quote: the short
// symbol, the change since the previous close and its colour, and whether
// a market is open.
class StockFormatting
{
public:
    // "^GSPC" -> "SPX", "^DJI" -> "DOW", other indices lose the caret,
    // coins lose "-USD".
    static QString displaySymbol(const QString& symbol);
    // A price or close any market could quote: a number, below a
    // trillion either way. An answer that holds another (1.7e308, say) is
    // shown as unavailable, never as digits, a percentage or a curve.
    static bool isUsable(double value);
    static bool hasUsablePrices(const StockQuote& quote)
    {
        return isUsable(quote.price) && isUsable(quote.previousClose);
    }
    // What stands for a value that is not usable.
    static QString unavailableText();
    // "+1.25%" or "\u22120.40%"; a previous close of 0 reads +0.00%.
    static QString changeText(const StockQuote& quote);
    static bool isUp(const StockQuote& quote) { return quote.price - quote.previousClose >= 0; }
    static QColor trendColour(bool up, const Palette& palette);
    // Some stock (not coin) quote's trading period holds now.
    static bool isMarketOpen(const QList<StockQuote>& quotes, const QDateTime& now);
    static bool hasStockQuote(const QList<StockQuote>& quotes);
};
