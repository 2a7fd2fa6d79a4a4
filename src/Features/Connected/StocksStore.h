#pragma once

#include "Features/Connected/ConnectedStore.h"
#include "Features/Connected/StockQuote.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>

class Clock;
class Defaults;
class NotificationCenter;
class PreferencesStore;
class Scheduler;
class StocksFeed;

// The stock watchlist (up to six symbols), the last good quote of each and
// the rules for fetching them again: every 5 minutes while a market is open,
// 15 while a coin is watched, hourly otherwise, and soon when a symbol has
// no quote. The ticker runs once a minute while the stocks widget is placed
// somewhere and not at all while it is placed nowhere.
//
// A refresh counts only when its quotes arrived: a fetch that fails leaves
// the last refresh time alone and is tried again within 5 minutes.
//
// Main thread only.
class StocksStore : public ConnectedStore
{
    Q_OBJECT
public:
    static inline const QString symbolsKey = QStringLiteral("zelt.stocks.symbols");
    static inline const QString cacheKey = QStringLiteral("zelt.stocks.cache");
    static constexpr int kMaxSymbols = 6;
    static constexpr std::chrono::seconds kTickInterval {60};

    StocksStore(Defaults& defaults, NotificationCenter& center, const PreferencesStore& prefs, Scheduler& scheduler,
        const Clock& clock, const StocksFeed& feed, QObject* parent = nullptr);
    ~StocksStore() override;

    QStringList symbols() const { return m_symbols; }
    QHash<QString, StockQuote> quotes() const { return m_quotes; }
    QSet<QString> notFound() const { return m_notFound; }
    bool isLoading() const { return m_inFlight; }
    std::optional<QDateTime> lastFetch() const { return m_lastFetch; }
    QList<StockQuote> orderedQuotes() const;

    // The stocks widget is placed on the desktop or in the notch.
    bool isEnabled() const override;

    void tick() override;
    void refresh();

    void add(const QString& symbol);
    void remove(const QString& symbol);
    void move(const QString& symbol, int offset);

    // The seconds to wait after the last refresh, from the quotes at hand.
    std::chrono::seconds refreshInterval() const;

    static QString formatPlainPrice(double price);

Q_SIGNALS:
    void symbolsChanged();
    void quotesChanged();
    void notFoundChanged();
    void loadingChanged();

private:
    void persist();
    void saveSymbols();
    void apply(const QString& requested, const StockQuote& quote);

    Defaults& m_defaults;
    NotificationCenter& m_center;
    const PreferencesStore& m_prefs;
    const Clock& m_clock;
    const StocksFeed& m_feed;

    QStringList m_symbols;
    QHash<QString, StockQuote> m_quotes;
    QSet<QString> m_notFound;
    std::optional<QDateTime> m_lastFetch;
    std::optional<QDateTime> m_lastFailure;
    bool m_inFlight = false;
};
