/*
 * Answers a fetch from memory when the kept quote belongs to the current six-hour window, and
 * otherwise asks one web service and then a second. The first usable answer goes through keep,
 * which updates both the member and the stored JSON that the constructor reads at the next start.
 * If both fail, nothing is written, so the next fetch in that window asks again.
 */
#include "Features/Integrations/QuoteService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "State/Setting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Stored dates count seconds from 2001-01-01 00:00 UTC.
constexpr qint64 referenceEpoch = 978307200;

// The kept quote and its window, as compact JSON data.
const Setting<QByteArray> quoteCacheRow {QuoteService::cacheKey, {}};

// The list must hold builtInCount entries: builtIn indexes it by that number, and a shorter list
// would leave empty quotes at its end.
const QuoteInfo builtInQuotes[QuoteService::builtInCount] = {
    {QStringLiteral("The best way to predict the future is to invent it."), QStringLiteral("Alan Kay")},
    {QStringLiteral("Simplicity is the ultimate sophistication."), QStringLiteral("Leonardo da Vinci")},
    {QStringLiteral("What we think, we become."), QStringLiteral("Buddha")},
    {QStringLiteral("Well begun is half done."), QStringLiteral("Aristotle")},
    {QStringLiteral("It always seems impossible until it's done."), QStringLiteral("Nelson Mandela")},
    {QStringLiteral("The obstacle is the way."), QStringLiteral("Marcus Aurelius")},
    {QStringLiteral("Stay hungry, stay foolish."), QStringLiteral("Stewart Brand")},
    {QStringLiteral("Make it work, make it right, make it fast."), QStringLiteral("Kent Beck")},
    {QStringLiteral("He who has a why to live can bear almost any how."), QStringLiteral("Friedrich Nietzsche")},
    {QStringLiteral("Action is the foundational key to all success."), QStringLiteral("Pablo Picasso")},
    {QStringLiteral("Whatever you do, do it well."), QStringLiteral("Walt Disney")},
    {QStringLiteral("The journey of a thousand miles begins with one step."), QStringLiteral("Lao Tzu")},
    {QStringLiteral("Quality is not an act, it is a habit."), QStringLiteral("Aristotle")},
    {QStringLiteral("No pressure, no diamonds."), QStringLiteral("Thomas Carlyle")},
};

// Reads a quote from an object whose key names differ by source. Both fields must be strings, or
// there is no quote; empty strings pass. A value that is no object turns into an empty one, so the
// lookups before the check do no harm.
std::optional<QuoteInfo> quoteFrom(const QJsonValue& value, const char* textKey, const char* authorKey)
{
    const QJsonObject object = value.toObject();
    const QJsonValue text = object.value(QLatin1String(textKey));
    const QJsonValue author = object.value(QLatin1String(authorKey));
    if (!value.isObject() || !text.isString() || !author.isString())
        return std::nullopt;
    return QuoteInfo {text.toString(), author.toString()};
}

} // namespace

QuoteService::QuoteService(ProviderEnvironment environment, Defaults& defaults)
    : m_environment(std::move(environment))
    , m_defaults(defaults)
{
    // Missing or broken JSON parses to an empty document, so both lookups come back undefined and
    // m_stored stays empty. The first fetch then goes to the network.
    const QJsonDocument document = QJsonDocument::fromJson(quoteCacheRow.read(m_defaults));
    const QJsonObject object = document.object();
    const QJsonValue window = object.value(QLatin1String("window"));
    const auto quote = quoteFrom(object.value(QLatin1String("quote")), "text", "author");
    if (window.isDouble() && quote) {
        // The inverse of the sum in keep: a stored 0 becomes 978307200000 ms. Rounding to whole
        // milliseconds removes the floating-point error, which would otherwise make the window
        // differ from the one fetch computes and discard a good quote.
        const qint64 ms = qint64(std::llround((window.toDouble() + double(referenceEpoch)) * 1000.0));
        m_stored = Stored {QDateTime::fromMSecsSinceEpoch(ms), *quote};
    }
}

// Rounds down to a multiple of six hours: 14:30 on an ordinary day is 14 whole hours, 14 / 6 gives
// 2, so the window starts at 12:00. On a day of 25 hours, the last hour forms a short fifth
// window, since 24 / 6 is 4.
QDateTime QuoteService::windowStart(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const QDateTime start = local.date().startOfDay();
    const qint64 hours = start.secsTo(local) / 3600;
    return start.addSecs((hours / 6) * 6 * 3600);
}

// Counts six-hour steps since 1970 and wraps them around the list, so windows six hours apart take
// neighbouring quotes. Step 15 gives 15 % 14 = 1. The same window gives the same quote, also after
// a restart.
QuoteInfo QuoteService::builtIn(const QDateTime& window)
{
    const qint64 seconds = window.toSecsSinceEpoch();
    qint64 index = (seconds / 21600) % builtInCount;
    // The remainder of a negative number is negative in C++: step -3, before 1970, becomes index
    // 11.
    if (index < 0)
        index += builtInCount;
    return builtInQuotes[index];
}

void QuoteService::keep(const QDateTime& window, const QuoteInfo& quote)
{
    m_stored = Stored {window, quote};
    QJsonObject object;
    object.insert(QStringLiteral("window"), double(window.toMSecsSinceEpoch()) / 1000.0 - double(referenceEpoch));
    object.insert(QStringLiteral("quote"),
        QJsonObject {{QStringLiteral("text"), quote.text}, {QStringLiteral("author"), quote.author}});
    quoteCacheRow.write(m_defaults, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// May call done before it returns, when the quote is already kept; callers must be ready for that.
void QuoteService::fetch(Done done)
{
    // The window is fixed before the request. An answer that arrives after a boundary is kept
    // under the old window, so the next fetch asks for a new quote.
    const QDateTime window = windowStart(m_environment.clock.now());
    if (m_stored && m_stored->window == window) {
        done(m_stored->quote);
        return;
    }
    // The service lives for the whole run, as long as every fetch it starts.
    fetchZenQuotes([this, window, done](const std::optional<QuoteInfo>& zen) {
        if (zen) {
            keep(window, *zen);
            done(zen);
            return;
        }
        fetchQuotable([this, window, done](const std::optional<QuoteInfo>& quotable) {
            if (quotable) {
                keep(window, *quotable);
                done(quotable);
                return;
            }
            // The kept quote here can be from an earlier window, and it is not moved to the
            // current one.
            done(m_stored ? m_stored->quote : builtIn(window));
        });
    });
}

void QuoteService::fetchZenQuotes(std::function<void(const std::optional<QuoteInfo>&)> done) const
{
    const QUrl url
        = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::zenquotes, QStringLiteral("random"));
    ProviderRoutines::json(m_environment.endpoints, url, {}, [done](const ProviderHTTP::Result& result) {
        if (!result.ok() || !result.value->isArray() || result.value->toArray().isEmpty()) {
            done(std::nullopt);
            return;
        }
        // The service answers with an array, of which the first entry counts. An entry without
        // both strings gives no quote, which sends fetch on to the second service.
        done(quoteFrom(result.value->toArray().first(), "q", "a"));
    });
}

void QuoteService::fetchQuotable(std::function<void(const std::optional<QuoteInfo>&)> done) const
{
    const QUrl url
        = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::quotable, QStringLiteral("random"));
    ProviderRoutines::json(m_environment.endpoints, url, {}, [done](const ProviderHTTP::Result& result) {
        done(result.ok() ? quoteFrom(*result.value, "content", "author") : std::nullopt);
    });
}
