#pragma once

#include "Models/CustomAPIConfig.h"
#include "Models/IntegrationConnection.h"
#include "Net/ProviderRequest.h"
#include "Net/ProviderRoute.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class IntegrationServices;
class IntegrationSource;

// One integration pass: the switched-on, ready connections fetched in five
// families (Stripe, GitHub, revenue, site analytics, simple providers), each
// family one connection after another, plus the quote of the day and the
// custom endpoints; every family's AppState list is replaced whole.
//
// Passes are neither cancelled nor serialised, so each carries a generation
// number: a list written by a newer pass is never overwritten by an older
// pass that finishes later, and an older pass never brings back the record
// of a connection (or endpoint) that the newest pass no longer fetches.
// Everything runs on the main thread; the services answer there.
class IntegrationFetcher
{
public:
    // `quoteWidgetPlaced` tells whether the quote widget is placed anywhere.
    IntegrationFetcher(AppState& state, IntegrationSource& source, IntegrationServices& services,
        std::function<bool()> quoteWidgetPlaced);
    ~IntegrationFetcher();
    IntegrationFetcher(const IntegrationFetcher&) = delete;
    IntegrationFetcher& operator=(const IntegrationFetcher&) = delete;

    // Starts a pass and returns at once.
    void fetchIntegrations();
    // Starts a pass only when what a pass would ask for differs from what
    // the last one asked for (the connections it fetches with their fields
    // and keys, the custom endpoints, whether the quote is wanted): one
    // saved change asks each service once, however many change notices it
    // brought. False when nothing changed.
    bool fetchIfChanged();
    // Fetches or clears the quote alone when whether it is wanted (switched
    // on, or its widget placed) has changed since the last pass.
    void quoteWantedChanged();

    // When a connection's fetch last succeeded in this run; absent before
    // its first success.
    std::optional<QDateTime> lastWorked(const QUuid& connection) const;

    quint64 generation() const { return m_generation; }

    // The connection's extra with surrounding blanks and tabs removed
    // (line breaks stay); empty when absent.
    static QString trimmedExtra(const std::optional<QString>& extra);

private:
    // What a pass asks for. Keys enter only as digests, so the plan never
    // holds a secret itself.
    struct Plan {
        QList<IntegrationConnection> connections;
        QList<QByteArray> keyDigests;
        QList<CustomAPIConfig> endpoints;
        bool quoteWanted = false;

        bool operator==(const Plan&) const;
    };

    enum Target { stripeList, githubList, revenueList, analyticsList, simpleList, customList, quoteValue, targetCount };

    struct Pass;
    template <typename Record> class Task;

    // The request of a connection by its provider's route; absent when the
    // connection lacks an input the route cannot do without.
    std::optional<ProviderRequest> request(const IntegrationConnection& connection, const ProviderRoute& route) const;
    // One family's walk: every connection whose provider routes there, in
    // stored order; `stamp` marks each record with its connection.
    template <typename Record, typename Stamp, typename Call>
    void startFamily(const std::shared_ptr<Pass>& pass, ProviderFamily family,
        std::function<void(IntegrationFetcher&, const QList<Record>&)> write, Stamp stamp, Call call);
    // Writes a family's list unless a newer pass did.
    template <typename Record, typename IdOf>
    static std::function<void(IntegrationFetcher&, const QList<Record>&)> writer(
        quint64 generation, Target target, void (AppState::*set)(const QList<Record>&), IdOf idOf);
    void startStripe(const std::shared_ptr<Pass>& pass);
    void startGitHub(const std::shared_ptr<Pass>& pass);
    void startRevenue(const std::shared_ptr<Pass>& pass);
    void startAnalytics(const std::shared_ptr<Pass>& pass);
    void startSimple(const std::shared_ptr<Pass>& pass);
    void startCustom(const std::shared_ptr<Pass>& pass);
    void refreshQuote(quint64 generation);
    Plan currentPlan() const;
    bool quoteWanted() const;
    // Remembers the update time of each successful record of a list.
    template <typename Record, typename IdOf> void noteWorked(const QList<Record>& list, IdOf idOf);

    // Takes the write slot of a target for a pass; false when a newer pass
    // wrote it already.
    bool claim(Target target, quint64 generation);
    // The key of a connection when its configured flag is set and the
    // secret is not empty.
    std::optional<QString> key(const IntegrationConnection& connection) const;

    AppState& m_state;
    IntegrationSource& m_source;
    IntegrationServices& m_services;
    std::function<bool()> m_quoteWidgetPlaced;
    quint64 m_generation = 0;
    std::array<quint64, targetCount> m_written {};
    QSet<QUuid> m_latestConnections;
    QSet<QUuid> m_latestEndpoints;
    std::optional<Plan> m_lastPlan;
    QHash<QUuid, QDateTime> m_lastWorked;
    // Tasks hold this weakly; once the fetcher is gone they write nothing.
    std::shared_ptr<IntegrationFetcher*> m_self;
};
