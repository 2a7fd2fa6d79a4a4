/*
 * Owns the watchlist, the latest quote for each symbol and the set of symbols that gave no quote
 * when added. The constructor restores list and quotes from the defaults, so there is something to
 * show before the first answer. After that tick() decides whether a round is due, refresh() asks
 * for each symbol, and each answer is stored, signalled and saved as it comes. Edits through
 * add(), remove() and move() signal first and then save the list. Quotes are keyed by the
 * watchlist's spelling, which ties the collections together.
 */
#include "Features/Connected/StocksStore.h"

#include "Catalogue/WidgetKind.h"
#include "Core/NotificationNames.h"
#include "Features/Connected/StockFormatting.h"
#include "Features/Connected/StocksFeed.h"
#include "Platform/Clock.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"
#include "State/Setting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <memory>

namespace {

// The open-market interval does double duty: it also limits how long a symbol without a quote, or
// a failed round, has to wait.
constexpr std::chrono::seconds kOpenInterval {300};
constexpr std::chrono::seconds kCryptoInterval {900};
constexpr std::chrono::seconds kClosedInterval {3600};

// The watchlist as text, and the last quotes as compact JSON data.
const Setting<QJsonArray> stocksSymbolsRow {StocksStore::symbolsKey, {}};
const Setting<QByteArray> stocksCacheRow {StocksStore::cacheKey, {}};

} // namespace

StocksStore::StocksStore(Defaults& defaults, NotificationCenter& center, const PreferencesStore& prefs,
    Scheduler& scheduler, const Clock& clock, const StocksFeed& feed, QObject* parent)
    : ConnectedStore(scheduler, kTickInterval, parent)
    , m_defaults(defaults)
    , m_center(center)
    , m_prefs(prefs)
    , m_clock(clock)
    , m_feed(feed)
{
    // These defaults hold only until a usable list is found. A stored empty list counts as usable,
    // so a watchlist the user has emptied stays empty after a restart.
    m_symbols = {QStringLiteral("^GSPC"), QStringLiteral("AAPL"), QStringLiteral("MSFT")};
    if (const auto stored = stocksSymbolsRow.stored(defaults)) {
        QStringList list;
        bool allText = true;
        for (const QJsonValue& value : *stored) {
            // One entry that is not text rejects the whole list, and the defaults above stay in
            // force.
            allText = allText && value.isString();
            list.append(value.toString());
        }
        // The settings window offers six; a longer stored list (another
        // program wrote it) would open a request per symbol and run off the
        // card, so only its first six are watched.
        if (allText)
            m_symbols = list.mid(0, kMaxSymbols);
    }
    if (const auto data = stocksCacheRow.stored(defaults)) {
        const QJsonDocument document = QJsonDocument::fromJson(*data);
        QHash<QString, StockQuote> cached;
        // The cache is taken whole or not at all: the first entry that cannot be read ends the
        // loop, and nothing from it reaches m_quotes.
        bool ok = document.isObject();
        const QJsonObject object = document.object();
        for (auto it = object.begin(); ok && it != object.end(); ++it) {
            const auto quote = it.value().isObject() ? StockQuote::fromJson(it.value().toObject()) : std::nullopt;
            ok = quote.has_value();
            if (ok)
                cached.insert(it.key(), *quote);
        }
        if (ok)
            m_quotes = cached;
    }
}

StocksStore::~StocksStore() = default;

// Follows the watchlist's order and skips symbols without a quote, so the result can be shorter
// than the list and its indices need not match.
QList<StockQuote> StocksStore::orderedQuotes() const
{
    QList<StockQuote> list;
    for (const QString& symbol : m_symbols) {
        if (const auto it = m_quotes.constFind(symbol); it != m_quotes.constEnd())
            list.append(*it);
    }
    return list;
}

bool StocksStore::isEnabled() const
{
    return m_prefs.placement(WidgetKind::stocks) != WidgetPlacement::off;
}

// The fastest need sets the pace for all symbols. A share in session gives 300 seconds; with
// shares closed and a coin listed it is 900, otherwise 3600.
std::chrono::seconds StocksStore::refreshInterval() const
{
    const QDateTime now = m_clock.now();
    const QList<StockQuote> quotes = orderedQuotes();
    bool open = false;
    bool crypto = false;
    for (const StockQuote& quote : quotes) {
        open = open || (!quote.isCrypto() && quote.isInSession(now));
        crypto = crypto || quote.isCrypto();
    }
    std::chrono::seconds interval = open ? kOpenInterval : crypto ? kCryptoInterval : kClosedInterval;
    for (const QString& symbol : m_symbols) {
        // A symbol still waiting for its first quote pulls even the hourly pace down to 300
        // seconds. One marked as not found does not, or a mistyped symbol would keep the fast pace
        // going.
        if (!m_quotes.contains(symbol) && !m_notFound.contains(symbol))
            interval = std::min(interval, kOpenInterval);
    }
    return interval;
}

void StocksStore::tick()
{
    if (!isEnabled() || m_symbols.isEmpty())
        return;
    const QDateTime now = m_clock.now();
    const std::chrono::seconds interval = refreshInterval();
    const auto since = [&now](const QDateTime& then) { return std::chrono::seconds(then.secsTo(now)); };
    // The constructor does not restore this time, so the first tick fetches even when cached
    // quotes are present.
    if (m_lastFetch && since(*m_lastFetch) < interval)
        return;
    // A failed round leaves m_lastFetch alone, so without this second gate every tick would start
    // another round. While markets are closed the retry comes after 300 seconds, not 3600.
    if (m_lastFailure && since(*m_lastFailure) < std::min(interval, kOpenInterval))
        return;
    refresh();
}

void StocksStore::refresh()
{
    // One round at a time. The last answer ends the round, so it needs at least one symbol, which
    // tick() checks beforehand.
    if (m_inFlight)
        return;
    m_inFlight = true;
    Q_EMIT loadingChanged();

    struct Round {
        int pending = 0;
        int failed = 0;
    };
    // Shared by all callbacks of the round, which outlive this call; the last one to finish
    // releases it.
    auto round = std::make_shared<Round>();
    // The round works on its own copy, because the user can add or remove symbols while answers
    // are pending and the count must still come out.
    const QStringList symbols = m_symbols;
    round->pending = int(symbols.size());
    QPointer<StocksStore> self(this);
    for (const QString& symbol : symbols) {
        m_feed.fetchQuote(symbol, [self, round, symbol](std::optional<StockQuote> quote) {
            if (!self)
                return;
            // Each quote shows as it comes: a slow symbol (its request may
            // take half a minute) holds back no other.
            if (quote) {
                self->apply(symbol, *quote);
                Q_EMIT self->quotesChanged();
                self->persist();
            } else if (!self->m_notFound.contains(symbol)) {
                // A symbol the service never knew is expected to fail.
                ++round->failed;
            }
            // Only the last answer passes here. With three symbols and one failure, pending goes
            // from 3 to 0 and failed ends at 1, so the round counts as failed although two quotes
            // were stored.
            if (--round->pending > 0)
                return;
            if (round->failed == 0) {
                self->m_lastFetch = self->m_clock.now();
                self->m_lastFailure.reset();
            } else {
                self->m_lastFailure = self->m_clock.now();
            }
            self->m_inFlight = false;
            Q_EMIT self->loadingChanged();
        });
    }
}

void StocksStore::apply(const QString& requested, const StockQuote& quote)
{
    // The quote belongs to the symbol as the watchlist spells it, and to the
    // service's spelling too when that is also watched: both rows show it.
    m_quotes.insert(requested, quote);
    // A service spelling that is neither watched nor already held gets no entry of its own.
    if (quote.symbol != requested && (m_quotes.contains(quote.symbol) || m_symbols.contains(quote.symbol)))
        m_quotes.insert(quote.symbol, quote);
}

void StocksStore::add(const QString& text)
{
    // Upper case comes before the duplicate test, so " tsla " is found to be the listed "TSLA".
    // Empty, duplicate and surplus symbols are dropped without a signal.
    const QString symbol = text.trimmed().toUpper();
    if (symbol.isEmpty() || m_symbols.contains(symbol) || m_symbols.size() >= kMaxSymbols)
        return;
    m_symbols.append(symbol);
    Q_EMIT symbolsChanged();
    saveSymbols();
    QPointer<StocksStore> self(this);
    // This request stands outside any round: it neither waits for m_inFlight nor moves the times
    // tick() relies on.
    m_feed.fetchQuote(symbol, [self, symbol](std::optional<StockQuote> quote) {
        if (!self)
            return;
        if (!quote) {
            // From now on the symbol no longer shortens the refresh interval, and its failures do
            // not spoil a round.
            self->m_notFound.insert(symbol);
            Q_EMIT self->notFoundChanged();
            return;
        }
        self->m_quotes.insert(symbol, *quote);
        if (self->m_notFound.remove(symbol))
            Q_EMIT self->notFoundChanged();
        Q_EMIT self->quotesChanged();
        self->persist();
    });
}

void StocksStore::remove(const QString& symbol)
{
    // The symbol leaves all three collections before the first signal, so a listener never sees a
    // quote or mark for a row that is gone.
    m_symbols.removeAll(symbol);
    const bool hadQuote = m_quotes.remove(symbol) > 0;
    const bool wasMissing = m_notFound.remove(symbol);
    Q_EMIT symbolsChanged();
    if (hadQuote)
        Q_EMIT quotesChanged();
    if (wasMissing)
        Q_EMIT notFoundChanged();
    saveSymbols();
    persist();
}

void StocksStore::move(const QString& symbol, int offset)
{
    const qsizetype index = m_symbols.indexOf(symbol);
    if (index < 0)
        return;
    const qsizetype target = index + offset;
    // Steps past either end are ignored: index 0 with offset -1 gives -1, and index 2 of three
    // with offset 1 gives 3.
    if (target < 0 || target >= m_symbols.size())
        return;
    m_symbols.swapItemsAt(index, target);
    Q_EMIT symbolsChanged();
    saveSymbols();
}

QString StocksStore::formatPlainPrice(double price)
{
    if (!StockFormatting::isUsable(price))
        return StockFormatting::unavailableText();
    // Large prices lose their decimals and small ones gain some: 12345.6 becomes "12,346", 187.5
    // becomes "187.50" and 0.1234 stays "0.1234". Exactly 10000 has no decimals, exactly 1 has
    // two.
    const int digits = price >= 10000 ? 0 : price < 1 ? 4 : 2;
    const QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(price, 'f', digits);
    return text.isEmpty() ? QString::number(price, 'f', 2) : text;
}

void StocksStore::persist()
{
    QJsonObject object;
    for (auto it = m_quotes.constBegin(); it != m_quotes.constEnd(); ++it) {
        // An answer can arrive after its symbol was removed and put a quote back in the map. This
        // test keeps it out of the saved cache.
        if (m_symbols.contains(it.key()))
            object.insert(it.key(), it.value().toJson());
    }
    stocksCacheRow.write(m_defaults, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void StocksStore::saveSymbols()
{
    stocksSymbolsRow.write(m_defaults, QJsonArray::fromStringList(m_symbols));
    // Posted after the write, so a listener that reads the defaults in response finds the new
    // list.
    m_center.post(NotificationNames::zeltPreferencesChanged);
}
