#pragma once

#include "Features/Connected/StockQuote.h"
#include "Features/Connected/StockSymbolMatch.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <functional>
#include <optional>

class Clock;
class ServiceEndpoints;

// The two market-data requests of the stocks feature: one symbol's chart
// (its quote) and the symbol search. They never fail to their caller: any
// failure (transport, status, unreadable answer, missing price) gives no
// quote or no matches.
//
// A symbol travels as one path segment whatever it holds ("^GSPC" as %5E,
// a slash as %2F), and a search text with "&", "+" or "=" (S&P, AT&T)
// arrives as the text the user typed instead of splitting the query.
class StocksFeed
{
public:
    StocksFeed(const ServiceEndpoints& endpoints, const Clock& clock);

    // `done` runs once, later, on the main thread.
    void fetchQuote(const QString& symbol, std::function<void(std::optional<StockQuote>)> done) const;
    // A blank query gives no matches at once, without a request.
    void search(const QString& query, std::function<void(QList<StockSymbolMatch>)> done) const;

    QUrl quoteUrl(const QString& symbol) const;
    // Empty for a blank query.
    QUrl searchUrl(const QString& query) const;

    // The chart answer read into a quote fetched at `now`.
    static std::optional<StockQuote> parseQuote(const QByteArray& body, const QString& requested, const QDateTime& now);
    // The search answer's kept matches, in the service's order.
    static QList<StockSymbolMatch> parseSearch(const QByteArray& body);
    // Drops the company-form suffixes (", Inc.", " Corp", " plc", ...).
    static QString tidyName(const QString& name);

private:
    const ServiceEndpoints& m_endpoints;
    const Clock& m_clock;
};
