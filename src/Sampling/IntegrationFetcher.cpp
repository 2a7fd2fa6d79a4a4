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
        while (true) {
            const auto owner = m_owner.lock();
            if (!owner)
                return;
            if (m_next >= m_steps.size()) {
                m_write(**owner, m_results);
                return;
            }
            const Step step = m_steps[m_next++];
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

IntegrationFetcher::~IntegrationFetcher() = default;

QString IntegrationFetcher::trimmedExtra(const std::optional<QString>& extra)
{
    if (!extra)
        return QString();
    const QString& text = *extra;
    qsizetype begin = 0;
    qsizetype end = text.size();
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
    if (generation < m_written[target])
        return false;
    m_written[target] = generation;
    return true;
}

bool IntegrationFetcher::Plan::operator==(const Plan&) const = default;

bool IntegrationFetcher::quoteWanted() const
{
    return m_source.quoteEnabled() || (m_quoteWidgetPlaced && m_quoteWidgetPlaced());
}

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
        plan.keyDigests.append(
            secret ? QCryptographicHash::hash(secret->toUtf8(), QCryptographicHash::Sha256) : QByteArray());
    }
    plan.endpoints = m_source.customAPIs();
    plan.quoteWanted = quoteWanted();
    return plan;
}

bool IntegrationFetcher::fetchIfChanged()
{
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

void IntegrationFetcher::startStripe(const std::shared_ptr<Pass>& pass)
{
    const quint64 generation = pass->generation;
    auto task = std::make_shared<Task<StripeStats>>(
        m_self, [generation](IntegrationFetcher& f, const QList<StripeStats>& list) {
            if (!f.claim(stripeList, generation))
                return;
            f.noteWorked(list, [](const StripeStats& s) { return s.connectionId; });
            f.m_state.setStripeStats(generation == f.m_generation
                    ? list
                    : keepLatest(list, f.m_latestConnections, [](const StripeStats& s) { return s.connectionId; }));
        });
    for (const IntegrationConnection& connection : pass->connections) {
        if (connection.provider != QLatin1String("stripe"))
            continue;
        task->add([this, connection](std::function<void(const StripeStats&)> reply) {
            const std::optional<QString> secret = key(connection);
            if (!secret)
                return false;
            m_services.stripe(*secret, [connection, reply](StripeStats stats) {
                stats.connectionId = connection.id;
                stats.label = connection.name;
                reply(stats);
            });
            return true;
        });
    }
    task->advance();
}

void IntegrationFetcher::startGitHub(const std::shared_ptr<Pass>& pass)
{
    const quint64 generation = pass->generation;
    auto task = std::make_shared<Task<GitHubStats>>(
        m_self, [generation](IntegrationFetcher& f, const QList<GitHubStats>& list) {
            if (!f.claim(githubList, generation))
                return;
            f.noteWorked(list, [](const GitHubStats& s) { return s.connectionId; });
            f.m_state.setGithubStats(generation == f.m_generation
                    ? list
                    : keepLatest(list, f.m_latestConnections, [](const GitHubStats& s) { return s.connectionId; }));
        });
    for (const IntegrationConnection& connection : pass->connections) {
        if (connection.provider != QLatin1String("github"))
            continue;
        task->add([this, connection](std::function<void(const GitHubStats&)> reply) {
            const QString username = trimmedExtra(connection.extra);
            if (username.isEmpty())
                return false;
            // Without the configured flag no token; with it the stored
            // secret as it is, an empty one included.
            std::optional<QString> token;
            if (m_source.hasSecret(connection))
                token = m_source.secret(QStringLiteral("integration.") + connection.idText());
            std::weak_ptr<IntegrationFetcher*> owner = m_self;
            m_services.github(username, token, [owner, connection, username, token, reply](GitHubStats stats) {
                stats.showStats = connection.showStats;
                stats.connectionId = connection.id;
                stats.label = connection.name;
                const auto self = owner.lock();
                if (!connection.showContributionGraph || !self) {
                    reply(stats);
                    return;
                }
                const ContributionLayout layout
                    = fromRawValue<ContributionLayout>(connection.contributionLayout).value_or(ContributionLayout::y1);
                stats.contributionLayout = layout;
                (*self)->m_services.githubContributions(
                    username, token, layout, [stats, reply](const std::optional<ContributionGraph>& graph) mutable {
                        stats.contributions = graph;
                        reply(stats);
                    });
            });
            return true;
        });
    }
    task->advance();
}

void IntegrationFetcher::startRevenue(const std::shared_ptr<Pass>& pass)
{
    const quint64 generation = pass->generation;
    auto task = std::make_shared<Task<RevenueStats>>(
        m_self, [generation](IntegrationFetcher& f, const QList<RevenueStats>& list) {
            if (!f.claim(revenueList, generation))
                return;
            f.noteWorked(list, [](const RevenueStats& s) { return s.id; });
            f.m_state.setRevenueStats(generation == f.m_generation
                    ? list
                    : keepLatest(list, f.m_latestConnections, [](const RevenueStats& s) { return s.id; }));
        });
    for (const IntegrationConnection& connection : pass->connections) {
        const QString& provider = connection.provider;
        if (provider != QLatin1String("chartmogul") && provider != QLatin1String("lemonsqueezy")
            && provider != QLatin1String("dodo"))
            continue;
        task->add([this, connection](std::function<void(const RevenueStats&)> reply) {
            const std::optional<QString> secret = key(connection);
            if (!secret)
                return false;
            const auto stamp = [connection, reply](RevenueStats stats) {
                stats.id = connection.id;
                stats.label = connection.name;
                reply(stats);
            };
            if (connection.provider == QLatin1String("chartmogul"))
                m_services.chartmogul(*secret, stamp);
            else if (connection.provider == QLatin1String("lemonsqueezy"))
                m_services.lemonSqueezy(*secret, stamp);
            else
                m_services.dodo(*secret, trimmedExtra(connection.extra), stamp);
            return true;
        });
    }
    task->advance();
}

void IntegrationFetcher::startAnalytics(const std::shared_ptr<Pass>& pass)
{
    const quint64 generation = pass->generation;
    auto task = std::make_shared<Task<AnalyticsStats>>(
        m_self, [generation](IntegrationFetcher& f, const QList<AnalyticsStats>& list) {
            if (!f.claim(analyticsList, generation))
                return;
            f.noteWorked(list, [](const AnalyticsStats& s) { return s.id; });
            f.m_state.setAnalyticsStats(generation == f.m_generation
                    ? list
                    : keepLatest(list, f.m_latestConnections, [](const AnalyticsStats& s) { return s.id; }));
        });
    for (const IntegrationConnection& connection : pass->connections) {
        if (connection.provider != QLatin1String("plausible"))
            continue;
        task->add([this, connection](std::function<void(const AnalyticsStats&)> reply) {
            const std::optional<QString> secret = key(connection);
            const QString site = trimmedExtra(connection.extra);
            if (!secret || site.isEmpty())
                return false;
            m_services.plausible(*secret, site, [connection, reply](AnalyticsStats stats) {
                stats.id = connection.id;
                stats.label = connection.name;
                reply(stats);
            });
            return true;
        });
    }
    task->advance();
}

void IntegrationFetcher::startSimple(const std::shared_ptr<Pass>& pass)
{
    const quint64 generation = pass->generation;
    auto task = std::make_shared<Task<SimpleIntegrationStats>>(
        m_self, [generation](IntegrationFetcher& f, const QList<SimpleIntegrationStats>& list) {
            if (!f.claim(simpleList, generation))
                return;
            f.noteWorked(list, [](const SimpleIntegrationStats& s) { return s.id; });
            f.m_state.setSimpleStats(generation == f.m_generation
                    ? list
                    : keepLatest(list, f.m_latestConnections, [](const SimpleIntegrationStats& s) { return s.id; }));
        });

    // Keyed providers with a required input, keyless providers with an
    // input, and keyed providers without one.
    using Reply = Services::Reply<SimpleIntegrationStats>;
    using KeyInput = void (Services::*)(const QString&, const QString&, Reply);
    using Single = void (Services::*)(const QString&, Reply);
    const QHash<QString, KeyInput> keyAndInput {
        {QStringLiteral("trustmrr"), &Services::trustMRR},
        {QStringLiteral("ahrefs"), &Services::ahrefs},
    };
    const QHash<QString, Single> inputOnly {
        {QStringLiteral("coingecko"), &Services::coinGecko},
        {QStringLiteral("hackernews"), &Services::hackerNews},
        {QStringLiteral("reddit"), &Services::reddit},
        {QStringLiteral("producthunt"), &Services::productHunt},
        {QStringLiteral("bluesky"), &Services::bluesky},
        {QStringLiteral("currency"), &Services::currency},
    };
    const QHash<QString, Single> keyOnly {
        {QStringLiteral("vercel"), &Services::vercel},
        {QStringLiteral("netlify"), &Services::netlify},
        {QStringLiteral("gumroad"), &Services::gumroad},
        {QStringLiteral("polar"), &Services::polar},
    };

    for (const IntegrationConnection& connection : pass->connections) {
        const QString& provider = connection.provider;
        const bool isRss = provider == QLatin1String("rss");
        if (!isRss && !keyAndInput.contains(provider) && !inputOnly.contains(provider) && !keyOnly.contains(provider))
            continue;
        const KeyInput keyInput = keyAndInput.value(provider);
        const Single input = inputOnly.value(provider);
        const Single keyed = keyOnly.value(provider);
        task->add([this, connection, isRss, keyInput, input, keyed](Reply reply) {
            const Reply stamp = [connection, reply](SimpleIntegrationStats stats) {
                stats.id = connection.id;
                stats.label = connection.name;
                reply(stats);
            };
            const QString extra = trimmedExtra(connection.extra);
            if (isRss) {
                if (extra.isEmpty())
                    return false;
                m_services.rss(extra, connection.feedCount.value_or(3), stamp);
            } else if (keyInput) {
                const std::optional<QString> secret = key(connection);
                if (!secret || extra.isEmpty())
                    return false;
                (m_services.*keyInput)(*secret, extra, stamp);
            } else if (input) {
                if (extra.isEmpty())
                    return false;
                (m_services.*input)(extra, stamp);
            } else {
                const std::optional<QString> secret = key(connection);
                if (!secret)
                    return false;
                (m_services.*keyed)(*secret, stamp);
            }
            return true;
        });
    }
    task->advance();
}

void IntegrationFetcher::startCustom(const std::shared_ptr<Pass>& pass)
{
    const quint64 generation = pass->generation;
    const QList<CustomAPIConfig> endpoints = m_source.customAPIs();
    m_latestEndpoints.clear();
    for (const CustomAPIConfig& config : endpoints)
        m_latestEndpoints.insert(config.id);
    if (endpoints.isEmpty()) {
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
        if (claim(quoteValue, generation))
            m_state.setQuote(std::nullopt);
        return;
    }
    std::weak_ptr<IntegrationFetcher*> owner = m_self;
    m_services.quote([owner, generation](const std::optional<QuoteInfo>& quote) {
        const auto self = owner.lock();
        if (!self || !(*self)->claim(quoteValue, generation))
            return;
        (*self)->m_state.setQuote(quote);
    });
}
