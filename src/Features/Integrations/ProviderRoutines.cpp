/*
 * Builds service addresses, starts downloads through ProviderHTTP and turns loose replies into
 * numbers, text and stats records. A provider makes its URL with address(), hands it to json() or
 * page(), and gets the outcome in its callback. The number readers report unusable input as an
 * absent value, so a real 0 stays distinct from no figure. A record starts in fresh() and then
 * passes through succeeded() or failed(), which set the fields of one outcome and clear those of
 * the other.
 */
#include "Features/Integrations/ProviderRoutines.h"

#include "Net/ServiceEndpoints.h"

#include <QCalendar>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>
#include <cmath>

QString ProviderRoutines::encode(const QString& text)
{
    // The text is escaped as UTF-8 bytes and comes out as pure ASCII, so Latin-1 loses nothing:
    // "a/b&c" becomes "a%2Fb%26c".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QUrl ProviderRoutines::address(
    const ServiceEndpoints& endpoints, const QString& service, const QString& encodedPath, const Query& query)
{
    QUrl url = endpoints.baseUrl(service);
    // A service without a base address yields the empty URL, not a path with no host.
    if (url.isEmpty())
        return url;
    QString path = url.path(QUrl::FullyEncoded);
    // Trailing slashes go first so that the join has exactly one: base path "/v1/" with "users"
    // gives "/v1/users".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path += encodedPath.startsWith(QLatin1Char('/')) ? encodedPath : QLatin1Char('/') + encodedPath;
    // Tolerant mode keeps the escapes as written, so an encoded "/" stays
    // part of its segment.
    url.setPath(path, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QStringList items;
        // Keys and values are escaped before the joining, so the "=" and "&" added here are the
        // sole separators.
        for (const auto& [key, value] : query)
            items.append(encode(key) + QLatin1Char('=') + encode(value));
        url.setQuery(items.join(QLatin1Char('&')), QUrl::TolerantMode);
    }
    return url;
}

void ProviderRoutines::json(const ServiceEndpoints& endpoints, const QUrl& url, const Headers& headers,
    std::function<void(const ProviderHTTP::Result&)> done, bool keyedQuery)
{
    ProviderHTTP::Request request;
    request.url = url;
    request.headers = headers;
    // Just the address of the endpoints is passed on, so they must live for as long as the request
    // uses them.
    request.endpoints = &endpoints;
    request.keyed = keyedQuery;
    // Headers can raise the mark but never lower it: a caller's keyedQuery stays set whatever the
    // headers are.
    for (const auto& header : headers) {
        if (ProviderHTTP::isSecretHeader(header.first))
            request.keyed = true;
    }
    ProviderHTTP::json(request, std::move(done));
}

void ProviderRoutines::page(
    const QUrl& url, const Headers& headers, std::function<void(const Page&)> done, qint64 maxBytes)
{
    ProviderHTTP::Request request;
    request.url = url;
    request.headers = headers;
    request.acceptJson = false;
    request.maxBodyBytes = maxBytes;
    ProviderHTTP::get(request, [done](const ProviderHTTP::Response& response) {
        Page page;
        page.status = response.status;
        // The transport failure is tested first, so its message wins over a bare status. Text is
        // filled only when no error is set.
        if (response.failure) {
            page.error = response.failure->message;
        } else if (response.status < 200 || response.status > 299) {
            page.error = QStringLiteral("HTTP ") + QString::number(response.status);
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8);
            page.text = decoder.decode(response.body);
        }
        done(page);
    });
}

std::optional<qint64> ProviderRoutines::exactInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() gives back its default for a fraction or an out-of-range number, so the default
    // has to be told apart from a real result.
    const qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 integer = value.toInteger(sentinel);
    if (integer != sentinel)
        return integer;
    // The sentinel itself is a valid integer; check it the slow way.
    if (value.toDouble() == -9223372036854775808.0)
        return integer;
    return std::nullopt;
}

std::optional<qint64> ProviderRoutines::intFromJSON(const std::optional<QJsonValue>& value)
{
    if (!value || !value->isDouble())
        return std::nullopt;
    // The exact reading comes first because a double drops digits above 2^53: 9007199254740993
    // would turn into 9007199254740992.
    if (const auto integer = exactInt(*value))
        return integer;
    const double truncated = std::trunc(value->toDouble());
    // The upper bound is exclusive because 2^63 is one more than qint64 holds. The negated form
    // also rejects NaN, which fails both comparisons.
    if (!(truncated >= -9.2233720368547758e18 && truncated < 9.2233720368547758e18))
        return std::nullopt;
    return qint64(truncated);
}

std::optional<qint64> ProviderRoutines::usdToCents(const std::optional<QJsonValue>& value)
{
    if (!value || !value->isDouble())
        return std::nullopt;
    if (const auto integer = exactInt(*value)) {
        // Whole dollars stay in integer arithmetic, so 12 gives exactly 1200; a product beyond 64
        // bits is reported as absent.
        qint64 cents = 0;
        if (__builtin_mul_overflow(*integer, qint64(100), &cents))
            return std::nullopt;
        return cents;
    }
    // Rounding repairs binary fractions: 19.99 * 100 is slightly below 1999, and truncation would
    // lose a cent.
    const double cents = std::round(value->toDouble() * 100.0);
    if (!(cents >= -9.2233720368547758e18 && cents < 9.2233720368547758e18))
        return std::nullopt;
    return qint64(cents);
}

std::optional<qint64> ProviderRoutines::parseInteger(const QString& text)
{
    // The pattern is stricter than toLongLong(), which would accept a leading blank.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

namespace {

// Tries the patterns in order, looking at the first match of each. A pattern that is invalid, does
// not match or captures no readable integer gives way to the next one.
std::optional<qint64> firstInt(
    const QString& text, const QStringList& patterns, QRegularExpression::PatternOptions options, bool dropCommas)
{
    for (const QString& pattern : patterns) {
        const QRegularExpression expression(pattern, options);
        if (!expression.isValid())
            continue;
        const QRegularExpressionMatch match = expression.match(text);
        // A group that took no part in the match starts at -1, as in an untaken alternative.
        if (!match.hasMatch() || match.capturedStart(1) < 0)
            continue;
        QString captured = match.captured(1);
        // "1,234" becomes "1234" here; with the commas kept, parseInteger() refuses it and the
        // next pattern gets its turn.
        if (dropCommas)
            captured.remove(QLatin1Char(','));
        if (captured.isEmpty())
            continue;
        if (const auto value = ProviderRoutines::parseInteger(captured))
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> ProviderRoutines::firstIntIgnoringCase(const QString& text, const QStringList& patterns)
{
    return firstInt(text, patterns, QRegularExpression::CaseInsensitiveOption, true);
}

std::optional<qint64> ProviderRoutines::firstIntExact(const QString& text, const QStringList& patterns)
{
    return firstInt(text, patterns, QRegularExpression::NoPatternOption, false);
}

QString ProviderRoutines::capitalized(const QString& text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar& c : result) {
        // Digits count as part of a word, so "2ND place" becomes "2nd Place", while a hyphen
        // starts a new word: "foo-bar" gives "Foo-Bar".
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return result;
}

QString ProviderRoutines::isoDate(const QDateTime& moment)
{
    // The date is read in the moment's own time zone; no conversion happens here.
    return moment.date().toString(u"yyyy-MM-dd", QCalendar(QCalendar::System::Gregorian));
}

SimpleIntegrationStats ProviderRoutines::fresh(const QString& provider)
{
    SimpleIntegrationStats record;
    // Each call makes a new id; failed() and succeeded() keep the one in the record they are
    // given.
    record.id = QUuid::createUuid();
    record.provider = provider;
    return record;
}

SimpleIntegrationStats ProviderRoutines::failed(SimpleIntegrationStats record, const QString& message)
{
    record.headline.clear();
    record.chips.clear();
    record.updated.reset();
    record.error = message;
    return record;
}

SimpleIntegrationStats ProviderRoutines::succeeded(SimpleIntegrationStats record, const QString& headline,
    const QList<SimpleIntegrationStats::Chip>& chips, const QDateTime& now)
{
    record.headline = headline;
    record.chips = chips;
    record.updated = now;
    record.error.reset();
    return record;
}
