/*
 * Sends each request to the fetch that its provider's row supplies. The constructor asks every row
 * for its fetcher once and files it by provider id; the methods built on dispatch differ only in
 * their record type, which picks the matching kind of fetch. Contribution graphs, custom endpoints
 * and quotes bypass that table and go straight to a service held as a member.
 */
#include "Features/Integrations/IntegrationProviders.h"

#include "Features/Integrations/ProviderRows.h"

IntegrationProviders::IntegrationProviders(const ProviderEnvironment& environment, Defaults& defaults,
    ISSService::Location location, ISSService::PlaceName placeName)
    : m_github(environment)
    , m_customAPI(environment.endpoints)
    , m_quote(environment, defaults)
    , m_onThisDay(environment)
    , m_iss(environment, std::move(location), std::move(placeName))
{
    // The row id is the key a request's provider is looked up by; a second row with the same id
    // would replace the first.
    for (const ProviderDescriptor& row : ProviderRows::all())
        m_fetchers.insert(row.id, row.fetcher(environment));
}

std::optional<ProviderRoute> IntegrationProviders::route(const QString& provider) const
{
    if (const ProviderDescriptor* row = ProviderRows::find(provider))
        return row->route();
    return std::nullopt;
}

template <typename Record> void IntegrationProviders::dispatch(const ProviderRequest& request, Reply<Record> reply)
{
    const auto found = m_fetchers.constFind(request.provider);
    // Null in two cases: the provider has no entry, or its entry holds a fetch for another record
    // type, as when fetchRevenue is asked for a provider whose fetch yields simple stats.
    const auto* fetch
        = found == m_fetchers.constEnd() ? nullptr : std::get_if<ProviderDescriptor::Fetch<Record>>(&*found);
    // Where assertions are compiled out, such a request ends here and its reply is never called.
    Q_ASSERT(fetch);
    if (fetch)
        (*fetch)(request, std::move(reply));
}

void IntegrationProviders::fetchStripe(const ProviderRequest& request, Reply<StripeStats> reply)
{
    dispatch(request, std::move(reply));
}

void IntegrationProviders::fetchGitHub(const ProviderRequest& request, Reply<GitHubStats> reply)
{
    dispatch(request, std::move(reply));
}

void IntegrationProviders::fetchContributions(
    const ProviderRequest& request, ContributionLayout layout, Reply<std::optional<ContributionGraph>> reply)
{
    // The provider id plays no part here; only the request's extra and key are passed on.
    m_github.fetchContributions(request.extra, request.key, layout, std::move(reply));
}

void IntegrationProviders::fetchRevenue(const ProviderRequest& request, Reply<RevenueStats> reply)
{
    dispatch(request, std::move(reply));
}

void IntegrationProviders::fetchAnalytics(const ProviderRequest& request, Reply<AnalyticsStats> reply)
{
    dispatch(request, std::move(reply));
}

void IntegrationProviders::fetchSimple(const ProviderRequest& request, Reply<SimpleIntegrationStats> reply)
{
    dispatch(request, std::move(reply));
}

void IntegrationProviders::customAPI(const CustomAPIConfig& config, Reply<CustomAPIResult> reply)
{
    m_customAPI.fetch(config, std::move(reply));
}

void IntegrationProviders::quote(Reply<std::optional<QuoteInfo>> reply)
{
    m_quote.fetch(std::move(reply));
}
