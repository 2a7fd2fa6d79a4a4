/*
 * Tests whether a quote's trading session holds and converts the quote to and from JSON. Optional
 * fields are written only when set; on reading, a missing one stays unset, while a wrong type in
 * any field rejects the whole quote. Dates travel as numbers through DateCoding in both
 * directions.
 */
#include "Features/Connected/StockQuote.h"

#include "Core/DateCoding.h"

#include <QJsonArray>

bool StockQuote::isInSession(const QDateTime& now) const
{
    // Both ends belong to the session. A quote lacking either one is never in session.
    return sessionStart && sessionEnd && *sessionStart <= now && now <= *sessionEnd;
}

QJsonObject StockQuote::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("symbol"), symbol);
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("price"), price);
    object.insert(QStringLiteral("previousClose"), previousClose);
    object.insert(QStringLiteral("currency"), currency);
    QJsonArray array;
    for (double point : points)
        array.append(point);
    object.insert(QStringLiteral("points"), array);
    if (sessionStart)
        object.insert(QStringLiteral("sessionStart"), DateCoding::toReferenceSeconds(*sessionStart));
    if (sessionEnd)
        object.insert(QStringLiteral("sessionEnd"), DateCoding::toReferenceSeconds(*sessionEnd));
    if (instrument)
        object.insert(QStringLiteral("instrument"), *instrument);
    object.insert(QStringLiteral("updated"), DateCoding::toReferenceSeconds(updated));
    return object;
}

std::optional<StockQuote> StockQuote::fromJson(const QJsonObject& object)
{
    // Returns the raw value, whatever its type. A missing key gives an undefined value, which
    // fails the type tests below just as a wrong type does.
    const auto text = [&object](const char* key) { return object.value(QLatin1String(key)); };
    if (!text("symbol").isString() || !text("name").isString() || !text("price").isDouble()
        || !text("previousClose").isDouble() || !text("currency").isString() || !text("points").isArray()
        || !text("updated").isDouble())
        return std::nullopt;
    StockQuote quote;
    quote.symbol = text("symbol").toString();
    quote.name = text("name").toString();
    quote.price = text("price").toDouble();
    quote.previousClose = text("previousClose").toDouble();
    quote.currency = text("currency").toString();
    // An empty list is accepted, but one entry that is not a number rejects the quote instead of
    // being skipped.
    for (const QJsonValue& point : text("points").toArray()) {
        if (!point.isDouble())
            return std::nullopt;
        quote.points.append(point.toDouble());
    }
    // The result tells whether reading may go on: a missing key is fine and leaves the date unset,
    // while a present value that is not a number, null included, fails.
    const auto date = [&](const char* key, std::optional<QDateTime>& out) {
        const QJsonValue value = text(key);
        if (value.isUndefined())
            return true;
        if (!value.isDouble())
            return false;
        out = DateCoding::fromReferenceSeconds(value.toDouble());
        return true;
    };
    if (!date("sessionStart", quote.sessionStart) || !date("sessionEnd", quote.sessionEnd))
        return std::nullopt;
    if (!text("instrument").isUndefined()) {
        if (!text("instrument").isString())
            return std::nullopt;
        quote.instrument = text("instrument").toString();
    }
    quote.updated = DateCoding::fromReferenceSeconds(text("updated").toDouble());
    return quote;
}
