#include "Features/Integrations/IntegrationProviders.h"

IntegrationProviders::IntegrationProviders(const ProviderEnvironment& environment, Defaults& defaults,
    ISSService::Location location, ISSService::PlaceName placeName)
    : m_stripe(environment)
    , m_github(environment)
    , m_chartmogul(environment)
    , m_lemonSqueezy(environment)
    , m_dodo(environment)
    , m_plausible(environment)
    , m_trustMRR(environment)
    , m_ahrefs(environment)
    , m_coinGecko(environment)
    , m_hackerNews(environment)
    , m_reddit(environment)
    , m_productHunt(environment)
    , m_bluesky(environment)
    , m_currency(environment)
    , m_rss(environment)
    , m_vercel(environment)
    , m_netlify(environment)
    , m_gumroad(environment)
    , m_polar(environment)
    , m_customAPI(environment.endpoints)
    , m_quote(environment, defaults)
    , m_onThisDay(environment)
    , m_iss(environment, std::move(location), std::move(placeName))
{
}

void IntegrationProviders::stripe(const QString& key, Reply<StripeStats> reply)
{
    m_stripe.fetch(key, std::move(reply));
}

void IntegrationProviders::github(
    const QString& username, const std::optional<QString>& token, Reply<GitHubStats> reply)
{
    m_github.fetch(username, token, std::move(reply));
}

void IntegrationProviders::githubContributions(const QString& username, const std::optional<QString>& token,
    ContributionLayout layout, Reply<std::optional<ContributionGraph>> reply)
{
    m_github.fetchContributions(username, token, layout, std::move(reply));
}

void IntegrationProviders::chartmogul(const QString& key, Reply<RevenueStats> reply)
{
    m_chartmogul.fetch(key, std::move(reply));
}

void IntegrationProviders::lemonSqueezy(const QString& key, Reply<RevenueStats> reply)
{
    m_lemonSqueezy.fetch(key, std::move(reply));
}

void IntegrationProviders::dodo(const QString& key, const QString& brandID, Reply<RevenueStats> reply)
{
    m_dodo.fetch(key, brandID, std::move(reply));
}

void IntegrationProviders::plausible(const QString& key, const QString& site, Reply<AnalyticsStats> reply)
{
    m_plausible.fetch(key, site, std::move(reply));
}

void IntegrationProviders::trustMRR(const QString& key, const QString& slug, Reply<SimpleIntegrationStats> reply)
{
    m_trustMRR.fetch(key, slug, std::move(reply));
}

void IntegrationProviders::ahrefs(const QString& key, const QString& domain, Reply<SimpleIntegrationStats> reply)
{
    m_ahrefs.fetch(key, domain, std::move(reply));
}

void IntegrationProviders::coinGecko(const QString& coinId, Reply<SimpleIntegrationStats> reply)
{
    m_coinGecko.fetch(coinId, std::move(reply));
}

void IntegrationProviders::hackerNews(const QString& username, Reply<SimpleIntegrationStats> reply)
{
    m_hackerNews.fetch(username, std::move(reply));
}

void IntegrationProviders::reddit(const QString& username, Reply<SimpleIntegrationStats> reply)
{
    m_reddit.fetch(username, std::move(reply));
}

void IntegrationProviders::productHunt(const QString& username, Reply<SimpleIntegrationStats> reply)
{
    m_productHunt.fetch(username, std::move(reply));
}

void IntegrationProviders::bluesky(const QString& handle, Reply<SimpleIntegrationStats> reply)
{
    m_bluesky.fetch(handle, std::move(reply));
}

void IntegrationProviders::currency(const QString& pair, Reply<SimpleIntegrationStats> reply)
{
    m_currency.fetch(pair, std::move(reply));
}

void IntegrationProviders::rss(const QString& url, qint64 count, Reply<SimpleIntegrationStats> reply)
{
    m_rss.fetch(url, count, std::move(reply));
}

void IntegrationProviders::vercel(const QString& token, Reply<SimpleIntegrationStats> reply)
{
    m_vercel.fetch(token, std::move(reply));
}

void IntegrationProviders::netlify(const QString& token, Reply<SimpleIntegrationStats> reply)
{
    m_netlify.fetch(token, std::move(reply));
}

void IntegrationProviders::gumroad(const QString& token, Reply<SimpleIntegrationStats> reply)
{
    m_gumroad.fetch(token, std::move(reply));
}

void IntegrationProviders::polar(const QString& token, Reply<SimpleIntegrationStats> reply)
{
    m_polar.fetch(token, std::move(reply));
}

void IntegrationProviders::customAPI(const CustomAPIConfig& config, Reply<CustomAPIResult> reply)
{
    m_customAPI.fetch(config, std::move(reply));
}

void IntegrationProviders::quote(Reply<std::optional<QuoteInfo>> reply)
{
    m_quote.fetch(std::move(reply));
}
