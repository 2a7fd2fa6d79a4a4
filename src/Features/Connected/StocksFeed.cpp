/*
 * Builds the chart and search addresses, sends them through ConnectedHTTP and reads the JSON
 * answers into plain values. Each request follows the same path: a URL builder, the HTTP call,
 * then a static parser that needs only the bytes and, for a quote, the time. A failure at any step
 * becomes an absent quote or an empty list, so callers have a single case to handle. The object
 * keeps references to the endpoints and the clock, so both must outlive it.
 */
#include "Features/Connected/StocksFeed.h"
#include "Features/Connected/ConnectedText.h"

#include "Core/JsonFields.h"
#include "Features/Connected/ConnectedHTTP.h"
#include "Net/ProviderHTTP.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>

namespace {

// tidyName() walks this list once from front to back, so the order decides which stacked forms go.
// "Acme Holdings Inc." loses " Inc." and then " Holdings", but "Acme Holdings Co." keeps
// "Holdings" because that entry has already been passed. The leading blank or comma keeps a word
// that merely ends in the same letters whole. Matching is case-sensitive, hence both spellings of
// plc.
const QStringList& suffixes()
{
    static const QStringList list {QStringLiteral(", Inc."), QStringLiteral(" Inc."), QStringLiteral(" Inc"),
        QStringLiteral(" Corporation"), QStringLiteral(" Corp."), QStringLiteral(" Corp"), QStringLiteral(" Ltd."),
        QStringLiteral(" Ltd"), QStringLiteral(" plc"), QStringLiteral(" PLC"), QStringLiteral(" N.V."),
        QStringLiteral(" S.A."), QStringLiteral(" AG"), QStringLiteral(" SE"), QStringLiteral(" Holdings"),
        QStringLiteral(" Co.")};
    return list;
}

// The comparison is exact and case-sensitive. parseSearch() passes an empty text for a missing
// type, which is in no entry and so is refused.
bool isKeptType(const QString& type)
{
    static const QStringList kept {QStringLiteral("EQUITY"), QStringLiteral("ETF"), QStringLiteral("INDEX"),
        QStringLiteral("CRYPTOCURRENCY"), QStringLiteral("MUTUALFUND"), QStringLiteral("CURRENCY")};
    return kept.contains(type);
}

// A finite number; a price of infinity or NaN is no price.
std::optional<double> numberOf(const QJsonObject& object, const char* key)
{
    // A missing key gives an undefined value, which is no double, so absent members and numbers
    // sent as text are both refused here.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

std::optional<QDateTime> unixDate(const QJsonObject& object, const char* key)
{
    const auto seconds = numberOf(object, key);
    // Beyond a few thousand years the date type cannot hold it.
    if (!seconds || std::abs(*seconds) > 1e11)
        return std::nullopt;
    // The bound above also keeps this cast defined: at most 1e11 seconds becomes 1e14
    // milliseconds, well inside 64 bits. Fractions survive to the millisecond, so 1700000000.5
    // becomes 1700000000500.
    return QDateTime::fromMSecsSinceEpoch(qint64(*seconds * 1000), Qt::UTC);
}

} // namespace

StocksFeed::StocksFeed(const ServiceEndpoints& endpoints, const Clock& clock)
    : m_endpoints(endpoints)
    , m_clock(clock)
{
}

// The path is joined by hand because the symbol is already percent-encoded. Tolerant mode keeps
// those escapes; setPath()'s default mode would take the percent sign literally and turn %5E into
// %255E.
QUrl StocksFeed::quoteUrl(const QString& symbol) const
{
    QUrl url = m_endpoints.baseUrl(ServiceEndpoints::yahooFinance);
    QString path = url.path();
    // A base path with or without trailing slashes gives the same result: "/api//" and "/api" both
    // lead to "/api/v8/finance/chart/...".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Everything but the unreserved characters is escaped, so the symbol
    // stays one segment.
    url.setPath(path + QStringLiteral("/v8/finance/chart/") + QString::fromLatin1(QUrl::toPercentEncoding(symbol)),
        QUrl::TolerantMode);
    url.setQuery(QStringLiteral("range=1d&interval=5m"));
    return url;
}

QUrl StocksFeed::searchUrl(const QString& query) const
{
    const QString trimmed = ConnectedText::trimBlanks(query);
    if (trimmed.isEmpty())
        return QUrl();
    QUrl url = m_endpoints.url(ServiceEndpoints::yahooFinance, QStringLiteral("v1/finance/search"));
    // Only the typed text is encoded, before the fixed parameters are joined on. "S&P" becomes
    // q=S%26P, so its ampersand cannot start a parameter of its own.
    url.setQuery(QStringLiteral("q=") + QString::fromLatin1(QUrl::toPercentEncoding(trimmed))
            + QStringLiteral("&quotesCount=8&newsCount=0&listsCount=0"),
        QUrl::TolerantMode);
    return url;
}

void StocksFeed::fetchQuote(const QString& symbol, std::function<void(std::optional<StockQuote>)> done) const
{
    // The callback takes the clock's address instead of this, so a late answer needs the clock
    // alive but not this object. The time is read when the answer arrives, which makes it the
    // quote's age and not the request's.
    const Clock* clock = &m_clock;
    ConnectedHTTP::data(quoteUrl(symbol), [symbol, clock, done = std::move(done)](const ConnectedHTTP::Result& result) {
        if (!result.body) {
            done(std::nullopt);
            return;
        }
        done(parseQuote(*result.body, symbol, clock->now()));
    });
}

void StocksFeed::search(const QString& query, std::function<void(QList<StockSymbolMatch>)> done) const
{
    const QUrl url = searchUrl(query);
    // This is the one path that calls back before search() returns, so a caller must have its own
    // state ready before the call.
    if (url.isEmpty()) {
        done({});
        return;
    }
    ConnectedHTTP::data(url, [done = std::move(done)](const ConnectedHTTP::Result& result) {
        done(result.body ? parseSearch(*result.body) : QList<StockSymbolMatch>());
    });
}

// Only the price is indispensable. Once the envelope down to "meta" has the right shape, every
// other member has a fallback or stays absent.
std::optional<StockQuote> StocksFeed::parseQuote(const QByteArray& body, const QString& requested, const QDateTime& now)
{
    const auto root = ProviderHTTP::parseJson(body);
    if (!root || !root->isObject())
        return std::nullopt;
    const QJsonValue chart = root->toObject().value(QLatin1String("chart"));
    if (!chart.isObject())
        return std::nullopt;
    const QJsonValue results = chart.toObject().value(QLatin1String("result"));
    // The emptiness test must come before first(), which may not be called on an empty array.
    if (!results.isArray() || results.toArray().isEmpty() || !results.toArray().first().isObject())
        return std::nullopt;
    const QJsonObject first = results.toArray().first().toObject();
    if (!first.value(QLatin1String("meta")).isObject())
        return std::nullopt;
    const QJsonObject meta = first.value(QLatin1String("meta")).toObject();

    StockQuote quote;
    const auto price = numberOf(meta, "regularMarketPrice");
    if (!price)
        return std::nullopt;
    quote.price = *price;
    // Without any previous close the price stands in for it, so a price of 190 gives a previous
    // close of 190 and a change of zero.
    quote.previousClose
        = numberOf(meta, "chartPreviousClose").value_or(numberOf(meta, "previousClose").value_or(*price));

    // toObject() and toArray() give empty values for a missing or mistyped member, so a quote
    // without chart data still comes through, only with no points.
    const QJsonObject indicators = first.value(QLatin1String("indicators")).toObject();
    const QJsonArray quoteList = indicators.value(QLatin1String("quote")).toArray();
    if (!quoteList.isEmpty() && quoteList.first().isObject()) {
        for (const QJsonValue& close : quoteList.first().toObject().value(QLatin1String("close")).toArray()) {
            // Gaps are dropped, not filled: closes of 10, null and 12 give two points. An index
            // into points therefore does not tell the time of day.
            if (close.isDouble() && std::isfinite(close.toDouble()))
                quote.points.append(close.toDouble());
        }
    }

    const QJsonValue period = meta.value(QLatin1String("currentTradingPeriod"));
    if (period.isObject() && period.toObject().value(QLatin1String("regular")).isObject()) {
        const QJsonObject regular = period.toObject().value(QLatin1String("regular")).toObject();
        // Each bound is read separately, so one can be absent while the other is set.
        quote.sessionStart = unixDate(regular, "start");
        quote.sessionEnd = unixDate(regular, "end");
    }

    quote.name = tidyName(
        JsonFields::textAt(meta, "shortName").value_or(JsonFields::textAt(meta, "longName").value_or(requested)));
    // The service may spell the symbol differently from the request. StocksStore::apply() compares
    // the two spellings to decide which rows get the quote.
    quote.symbol = JsonFields::textAt(meta, "symbol").value_or(requested);
    quote.currency = JsonFields::textAt(meta, "currency").value_or(QStringLiteral("USD"));
    quote.instrument = JsonFields::textAt(meta, "instrumentType");
    quote.updated = now;
    return quote;
}

QList<StockSymbolMatch> StocksFeed::parseSearch(const QByteArray& body)
{
    const auto root = ProviderHTTP::parseJson(body);
    if (!root || !root->isObject())
        return {};
    const QJsonValue quotes = root->toObject().value(QLatin1String("quotes"));
    if (!quotes.isArray())
        return {};
    QList<StockSymbolMatch> matches;
    for (const QJsonValue& element : quotes.toArray()) {
        // An element that is no object voids the whole answer, while an object without a symbol or
        // of an unwanted type is merely skipped below.
        if (!element.isObject())
            return {};
        const QJsonObject object = element.toObject();
        const auto symbol = JsonFields::textAt(object, "symbol");
        if (!symbol || !isKeptType(JsonFields::textAt(object, "quoteType").value_or(QString())))
            continue;
        matches.append(StockSymbolMatch {*symbol,
            tidyName(JsonFields::textAt(object, "shortname")
                         .value_or(JsonFields::textAt(object, "longname").value_or(*symbol))),
            JsonFields::textAt(object, "exchDisp").value_or(QString())});
    }
    return matches;
}

QString StocksFeed::tidyName(const QString& name)
{
    QString text = ConnectedText::trimBlanks(name);
    for (const QString& suffix : suffixes()) {
        if (text.endsWith(suffix))
            text.chop(suffix.size());
    }
    // Cutting a suffix can leave its comma behind: "Acme, Ltd." becomes "Acme," and then "Acme"
    // here. The start < end guards stop on text made only of blanks and commas, which gives an
    // empty result.
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto strip = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char(','); };
    while (start < end && strip(text.at(start)))
        ++start;
    while (end > start && strip(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}
