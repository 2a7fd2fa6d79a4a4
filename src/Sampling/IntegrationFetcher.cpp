/*
 * Asks the configured services for data in passes and hands the answers to AppState.
 * fetchIntegrations records a snapshot of what to ask, raises the generation and starts one chain
 * of calls per provider family; chains may overlap, but inside one each call waits for the
 * previous answer. A finished chain goes through claim, which refuses a pass already overtaken by
 * a newer write, before its records replace the stored list. fetchIfChanged and quoteWantedChanged
 * compare against the last snapshot, so it must stay in step with what was asked. Pending answers
 * reach the fetcher through a weak pointer that expires with it.
 */
#include "Sampling/IntegrationFetcher.h"

#include "Net/IntegrationServices.h"
#include "Net/IntegrationSource.h"
#include "State/AppState.h"

#include <QCryptographicHash>

namespace {

using Services = IntegrationServices;

// Records of an older pass whose connection the newest pass no longer
// fetches are left out, so a removed connection never comes back.
template <typename Record, typename IdOf>
QList<Record> keepLatest(const QList<Record>& records, const QSet<QUuid>& latest, IdOf idOf)
{
    QList<Record> kept;
    for (const Record& record : records) {
        if (latest.contains(idOf(record)))
            kept.append(record);
    }
    return kept;
}

} // namespace

// Handed to each start method while a pass is being set up. Steps copy their connection and write
// callbacks copy the generation, so nothing needs the Pass once fetchIntegrations has returned.
struct IntegrationFetcher::Pass {
    quint64 generation = 0;
    QList<IntegrationConnection> connections;
};

// One family's walk through the pass's connections: each step either starts
// its service call (and the walk goes on when the answer comes) or skips a
// connection that lacks what its provider needs. When the fetcher is gone
// the walk stops and writes nothing.
template <typename Record> class IntegrationFetcher::Task : public std::enable_shared_from_this<Task<Record>>
{
public:
    using Step = std::function<bool(std::function<void(const Record&)>)>;
    using Write = std::function<void(IntegrationFetcher&, const QList<Record>&)>;

    Task(std::weak_ptr<IntegrationFetcher*> owner, Write write)
        : m_owner(std::move(owner))
        , m_write(std::move(write))
    {
    }

    void add(Step step) { m_steps.append(std::move(step)); }

    void advance()
    {
        // Skipped steps go round this loop; after a started one the method returns, and the answer
        // calls advance again. The owner is checked before each step because the steps hold the
        // fetcher as a raw pointer.
        while (true) {
            const auto owner = m_owner.lock();
            if (!owner)
                return;
            // Also reached at once when there are no steps, so an empty family writes an empty
            // list and clears what an earlier pass left.
            if (m_next >= m_steps.size()) {
                m_write(**owner, m_results);
                return;
            }
            // m_next moves on before the step runs: a service that answers inside the call
            // re-enters advance, which must find the following step and not start this one twice.
            const Step step = m_steps[m_next++];
            // The reply owns the task. Once the start method has returned, nothing else keeps it
            // alive between a call and its answer.
            auto self = this->shared_from_this();
            if (step([self](const Record& record) {
                    self->m_results.append(record);
                    self->advance();
                }))
                return;
        }
    }

private:
    std::weak_ptr<IntegrationFetcher*> m_owner;
    Write m_write;
    QList<Step> m_steps;
    QList<Record> m_results;
    // Index of the step to run next; it only grows, so a task walks its steps once.
    qsizetype m_next = 0;
};

IntegrationFetcher::IntegrationFetcher(
    AppState& state, IntegrationSource& source, IntegrationServices& services, std::function<bool()> quoteWidgetPlaced)
    : m_state(state)
    , m_source(source)
    , m_services(services)
    , m_quoteWidgetPlaced(std::move(quoteWidgetPlaced))
    , m_self(std::make_shared<IntegrationFetcher*>(this))
{
}

// m_self is declared last and so destroyed first, which expires the weak pointers held by tasks
// and callbacks before the other members go. A new member belongs above it.
IntegrationFetcher::~IntegrationFetcher() = default;

QString IntegrationFetcher::trimmedExtra(const std::optional<QString>& extra)
{
    if (!extra)
        return QString();
    const QString& text = *extra;
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only these two characters count as blank: "\t acme " becomes "acme", while "acme\n " keeps
    // its line break. With nothing but blanks, begin meets end and the result is empty.
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> IntegrationFetcher::key(const IntegrationConnection& connection) const
{
    if (!m_source.hasSecret(connection))
        return std::nullopt;
    const std::optional<QString> secret = m_source.secret(QStringLiteral("integration.") + connection.idText());
    if (!secret || secret->isEmpty())
        return std::nullopt;
    return secret;
}

bool IntegrationFetcher::claim(Target target, quint64 generation)
{
    // An equal generation passes, since quoteWantedChanged writes the quote again under the
    // current pass's number. With 3 written, pass 2 is refused while 3 and 4 are accepted.
    if (generation < m_written[target])
        return false;
    m_written[target] = generation;
    return true;
}

// Compares member by member, and the lists in order, so reordering the connections also counts as
// a change and brings a new pass.
bool IntegrationFetcher::Plan::operator==(const Plan&) const = default;

bool IntegrationFetcher::quoteWanted() const
{
    return m_source.quoteEnabled() || (m_quoteWidgetPlaced && m_quoteWidgetPlaced());
}

// Disabled or unready connections stay out of the plan, so editing one of them does not make
// fetchIfChanged start a pass.
IntegrationFetcher::Plan IntegrationFetcher::currentPlan() const
{
    Plan plan;
    for (const IntegrationConnection& connection : m_source.connections()) {
        if (!connection.enabled || !m_source.isReady(connection))
            continue;
        plan.connections.append(connection);
        // GitHub reads its token even when it is empty, so the plan looks
        // at the secret as stored, not only at a usable key.
        const std::optional<QString> secret = m_source.hasSecret(connection)
            ? m_source.secret(QStringLiteral("integration.") + connection.idText())
            : std::nullopt;
        // Added for every listed connection, which keeps keyDigests aligned with connections by
        // index. A missing secret gives an empty array, a stored one a 32-byte digest, so adding,
        // changing or removing a key all make the plans differ.
        plan.keyDigests.append(
            secret ? QCryptographicHash::hash(secret->toUtf8(), QCryptographicHash::Sha256) : QByteArray());
    }
    plan.endpoints = m_source.customAPIs();
    plan.quoteWanted = quoteWanted();
    return plan;
}

bool IntegrationFetcher::fetchIfChanged()
{
    // Without an earlier plan this always starts a pass. fetchIntegrations stores the new plan
    // itself, so a second call with the same settings returns false even while the first pass is
    // still waiting for answers.
    if (m_lastPlan && *m_lastPlan == currentPlan())
        return false;
    fetchIntegrations();
    return true;
}

void IntegrationFetcher::quoteWantedChanged()
{
    // Before the first pass there is nothing to correct: that pass decides.
    if (!m_lastPlan || m_lastPlan->quoteWanted == quoteWanted())
        return;
    // The two values differ here, so flipping equals storing the new one. Without this, the next
    // fetchIfChanged would see a difference and ask every service again. The generation is not
    // raised, so families still running keep counting as the newest pass.
    m_lastPlan->quoteWanted = !m_lastPlan->quoteWanted;
    refreshQuote(m_generation);
}

std::optional<QDateTime> IntegrationFetcher::lastWorked(const QUuid& connection) const
{
    const auto found = m_lastWorked.constFind(connection);
    if (found == m_lastWorked.constEnd())
        return std::nullopt;
    return *found;
}

// Records with an error or without an update time are passed over, so a failed fetch leaves the
// time of the last success in place.
template <typename Record, typename IdOf> void IntegrationFetcher::noteWorked(const QList<Record>& list, IdOf idOf)
{
    for (const Record& record : list) {
        if (!record.error && record.updated)
            m_lastWorked.insert(idOf(record), *record.updated);
    }
}

void IntegrationFetcher::fetchIntegrations()
{
    auto pass = std::make_shared<Pass>();
    // The number, the plan and the set of latest connections must be in place before the first
    // start call, because a service may answer at once and the write callback reads them.
    pass->generation = ++m_generation;
    const Plan plan = currentPlan();
    m_lastPlan = plan;
    pass->connections = plan.connections;
    m_latestConnections.clear();
    for (const IntegrationConnection& connection : plan.connections)
        m_latestConnections.insert(connection.id);

    startStripe(pass);
    startGitHub(pass);
    startRevenue(pass);
    startAnalytics(pass);
    startSimple(pass);
    refreshQuote(pass->generation);
    startCustom(pass);
}

// Returning nothing makes the step skip its connection and the walk go on to the next. An extra of
// blanks alone counts as missing, since it is trimmed before the check, and a connection without a
// feed count asks for 3 items.
std::optional<ProviderRequest> IntegrationFetcher::request(
    const IntegrationConnection& connection, const ProviderRoute& route) const
{
    ProviderRequest request;
    request.provider = connection.provider;
    request.extra = trimmedExtra(connection.extra);
    request.count = connection.feedCount.value_or(3);
    switch (route.key) {
    case ProviderRoute::Key::none:
        break;
    case ProviderRoute::Key::required:
        request.key = key(connection);
        if (!request.key)
            return std::nullopt;
        break;
    case ProviderRoute::Key::asStored:
        // Without the configured flag no key; with it the stored secret as
        // it is, an empty one included.
        if (m_source.hasSecret(connection))
            request.key = m_source.secret(QStringLiteral("integration.") + connection.idText());
        break;
    }
    if (route.needsExtra && request.extra.isEmpty())
        return std::nullopt;
    return request;
}

template <typename Record, typename Stamp, typename Call>
void IntegrationFetcher::startFamily(const std::shared_ptr<Pass>& pass, ProviderFamily family,
    std::function<void(IntegrationFetcher&, const QList<Record>&)> write, Stamp stamp, Call call)
{
    auto task = std::make_shared<Task<Record>>(m_self, std::move(write));
    for (const IntegrationConnection& connection : pass->connections) {
        const std::optional<ProviderRoute> route = m_services.route(connection.provider);
        // Each family walks the same list and picks out its own connections; one whose provider
        // has no route is asked by none of them.
        if (!route || route->family != family)
            continue;
        // Runs when the walk gets here, perhaps long after the pass began, so the key is read from
        // the source at that moment. Connection and route are captured as copies because the
        // loop's variables are gone by then.
        task->add([this, connection, route = *route, stamp, call](std::function<void(const Record&)> reply) {
            const std::optional<ProviderRequest> made = request(connection, route);
            if (!made)
                return false;
            call(connection, *made, [connection, stamp, reply](Record record) {
                // The stamp must come before the reply: the write callback finds a record's
                // connection by the id set here, both for noteWorked and for keepLatest.
                stamp(record, connection);
                reply(record);
            });
            return true;
        });
    }
    task->advance();
}

// The returned callback gets the fetcher as an argument from the task, which has just checked that
// it still exists, and so captures no pointer to it.
template <typename Record, typename IdOf>
std::function<void(IntegrationFetcher&, const QList<Record>&)> IntegrationFetcher::writer(
    quint64 generation, Target target, void (AppState::*set)(const QList<Record>&), IdOf idOf)
{
    return [generation, target, set, idOf](IntegrationFetcher& f, const QList<Record>& list) {
        // Claiming comes first, so an overtaken pass changes neither the list nor the success
        // times. If pass 5 starts while pass 4 is running and pass 4 finishes first, its list is
        // still written, but without the connections that pass 5 dropped.
        if (!f.claim(target, generation))
            return;
        f.noteWorked(list, idOf);
        (f.m_state.*set)(generation == f.m_generation ? list : keepLatest(list, f.m_latestConnections, idOf));
    };
}

void IntegrationFetcher::startStripe(const std::shared_ptr<Pass>& pass)
{
    const auto idOf = [](const StripeStats& s) { return s.connectionId; };
    startFamily<StripeStats>(
        pass, ProviderFamily::stripe, writer(pass->generation, stripeList, &AppState::setStripeStats, idOf),
        [](StripeStats& stats, const IntegrationConnection& connection) {
            stats.connectionId = connection.id;
            stats.label = connection.name;
        },
        [this](const IntegrationConnection&, const ProviderRequest& request, Services::Reply<StripeStats> reply) {
            m_services.fetchStripe(request, std::move(reply));
        });
}

// A connection may need two calls here, the stats and then the graph. The reply is held back until
// both are done, so the next connection waits for the graph too.
void IntegrationFetcher::startGitHub(const std::shared_ptr<Pass>& pass)
{
    const auto idOf = [](const GitHubStats& s) { return s.connectionId; };
    std::weak_ptr<IntegrationFetcher*> owner = m_self;
    startFamily<GitHubStats>(
        pass, ProviderFamily::github, writer(pass->generation, githubList, &AppState::setGithubStats, idOf),
        [](GitHubStats& stats, const IntegrationConnection& connection) {
            stats.showStats = connection.showStats;
            stats.connectionId = connection.id;
            stats.label = connection.name;
        },
        [this, owner](const IntegrationConnection& connection, const ProviderRequest& request,
            Services::Reply<GitHubStats> reply) {
            m_services.fetchGitHub(request, [owner, connection, request, reply](const GitHubStats& fetched) {
                // The contribution graph follows the stats when the
                // connection shows it.
                GitHubStats stats = fetched;
                // The answer can come after the fetcher is gone, so its services are reached only
                // through the locked pointer. Replying without the graph is enough then, as the
                // task stops at its own owner check.
                const auto self = owner.lock();
                if (!connection.showContributionGraph || !self) {
                    reply(stats);
                    return;
                }
                // A stored layout value that matches no known layout falls back to y1.
                const ContributionLayout layout
                    = fromRawValue<ContributionLayout>(connection.contributionLayout).value_or(ContributionLayout::y1);
                stats.contributionLayout = layout;
                (*self)->m_services.fetchContributions(
                    request, layout, [stats, reply](const std::optional<ContributionGraph>& graph) mutable {
                        // An absent graph is passed on as absent, and the stats are still
                        // delivered.
                        stats.contributions = graph;
                        reply(stats);
                    });
            });
        });
}

namespace {

// Revenue, analytics and simple records carry their connection the same way.
template <typename Record> void stampWithConnection(Record& record, const IntegrationConnection& connection)
{
    record.id = connection.id;
    record.label = connection.name;
}

} // namespace

void IntegrationFetcher::startRevenue(const std::shared_ptr<Pass>& pass)
{
    const auto idOf = [](const RevenueStats& s) { return s.id; };
    startFamily<RevenueStats>(pass, ProviderFamily::revenue,
        writer(pass->generation, revenueList, &AppState::setRevenueStats, idOf), &stampWithConnection<RevenueStats>,
        [this](const IntegrationConnection&, const ProviderRequest& request, Services::Reply<RevenueStats> reply) {
            m_services.fetchRevenue(request, std::move(reply));
        });
}

void IntegrationFetcher::startAnalytics(const std::shared_ptr<Pass>& pass)
{
    const auto idOf = [](const AnalyticsStats& s) { return s.id; };
    startFamily<AnalyticsStats>(pass, ProviderFamily::analytics,
        writer(pass->generation, analyticsList, &AppState::setAnalyticsStats, idOf),
        &stampWithConnection<AnalyticsStats>,
        [this](const IntegrationConnection&, const ProviderRequest& request, Services::Reply<AnalyticsStats> reply) {
            m_services.fetchAnalytics(request, std::move(reply));
        });
}

void IntegrationFetcher::startSimple(const std::shared_ptr<Pass>& pass)
{
    const auto idOf = [](const SimpleIntegrationStats& s) { return s.id; };
    startFamily<SimpleIntegrationStats>(pass, ProviderFamily::simple,
        writer(pass->generation, simpleList, &AppState::setSimpleStats, idOf),
        &stampWithConnection<SimpleIntegrationStats>,
        [this](const IntegrationConnection&, const ProviderRequest& request,
            Services::Reply<SimpleIntegrationStats> reply) { m_services.fetchSimple(request, std::move(reply)); });
}

// Endpoints have no provider route or connection record, so this builds its task directly instead
// of using startFamily. It notes no success times, so lastWorked knows nothing of endpoints.
void IntegrationFetcher::startCustom(const std::shared_ptr<Pass>& pass)
{
    const quint64 generation = pass->generation;
    const QList<CustomAPIConfig> endpoints = m_source.customAPIs();
    m_latestEndpoints.clear();
    for (const CustomAPIConfig& config : endpoints)
        m_latestEndpoints.insert(config.id);
    if (endpoints.isEmpty()) {
        // The slot is claimed even for an empty list, so an older pass that finishes later cannot
        // bring its results back.
        if (claim(customList, generation))
            m_state.setCustomResults({});
        return;
    }
    auto task = std::make_shared<Task<CustomAPIResult>>(
        m_self, [generation](IntegrationFetcher& f, const QList<CustomAPIResult>& list) {
            if (!f.claim(customList, generation))
                return;
            f.m_state.setCustomResults(generation == f.m_generation
                    ? list
                    : keepLatest(list, f.m_latestEndpoints, [](const CustomAPIResult& r) { return r.id; }));
        });
    for (const CustomAPIConfig& config : endpoints) {
        // Returns true in every case: no endpoint is skipped, and the walk depends on the service
        // calling reply, whatever the outcome.
        task->add([this, config](std::function<void(const CustomAPIResult&)> reply) {
            m_services.customAPI(config, reply);
            return true;
        });
    }
    task->advance();
}

void IntegrationFetcher::refreshQuote(quint64 generation)
{
    if (!m_source.quoteEnabled() && !(m_quoteWidgetPlaced && m_quoteWidgetPlaced())) {
        // Clearing takes the slot as well: if pass 6 clears the quote, an answer still pending
        // from pass 5 is refused when it comes.
        if (claim(quoteValue, generation))
            m_state.setQuote(std::nullopt);
        return;
    }
    std::weak_ptr<IntegrationFetcher*> owner = m_self;
    // The slot is claimed when the answer arrives, not when the call starts, so an older pass may
    // still show its quote until the newer answer replaces it.
    m_services.quote([owner, generation](const std::optional<QuoteInfo>& quote) {
        const auto self = owner.lock();
        if (!self || !(*self)->claim(quoteValue, generation))
            return;
        (*self)->m_state.setQuote(quote);
    });
}
