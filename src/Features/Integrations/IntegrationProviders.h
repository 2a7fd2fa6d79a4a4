#pragma once

#include "Features/Integrations/AhrefsService.h"
#include "Features/Integrations/BlueskyService.h"
#include "Features/Integrations/ChartMogulService.h"
#include "Features/Integrations/CoinGeckoService.h"
#include "Features/Integrations/CurrencyService.h"
#include "Features/Integrations/CustomAPIService.h"
#include "Features/Integrations/DodoService.h"
#include "Features/Integrations/GitHubService.h"
#include "Features/Integrations/GumroadService.h"
#include "Features/Integrations/HackerNewsService.h"
#include "Features/Integrations/ISSService.h"
#include "Features/Integrations/LemonSqueezyService.h"
#include "Features/Integrations/NetlifyService.h"
#include "Features/Integrations/OnThisDayService.h"
#include "Features/Integrations/PlausibleService.h"
#include "Features/Integrations/PolarService.h"
#include "Features/Integrations/ProductHuntService.h"
#include "Features/Integrations/QuoteService.h"
#include "Features/Integrations/RSSService.h"
#include "Features/Integrations/RedditService.h"
#include "Features/Integrations/StripeService.h"
#include "Features/Integrations/TrustMRRService.h"
#include "Features/Integrations/VercelService.h"
#include "Net/IntegrationServices.h"

class Defaults;

// One instance of every provider for the whole run, as the integration
// passes call them. The daily content (on this day, the space station) is
// reached directly by the slow tick.
class IntegrationProviders : public IntegrationServices
{
public:
    IntegrationProviders(const ProviderEnvironment& environment, Defaults& defaults, ISSService::Location location,
        ISSService::PlaceName placeName);

    void stripe(const QString& key, Reply<StripeStats> reply) override;
    void github(const QString& username, const std::optional<QString>& token, Reply<GitHubStats> reply) override;
    void githubContributions(const QString& username, const std::optional<QString>& token, ContributionLayout layout,
        Reply<std::optional<ContributionGraph>> reply) override;
    void chartmogul(const QString& key, Reply<RevenueStats> reply) override;
    void lemonSqueezy(const QString& key, Reply<RevenueStats> reply) override;
    void dodo(const QString& key, const QString& brandID, Reply<RevenueStats> reply) override;
    void plausible(const QString& key, const QString& site, Reply<AnalyticsStats> reply) override;
    void trustMRR(const QString& key, const QString& slug, Reply<SimpleIntegrationStats> reply) override;
    void ahrefs(const QString& key, const QString& domain, Reply<SimpleIntegrationStats> reply) override;
    void coinGecko(const QString& coinId, Reply<SimpleIntegrationStats> reply) override;
    void hackerNews(const QString& username, Reply<SimpleIntegrationStats> reply) override;
    void reddit(const QString& username, Reply<SimpleIntegrationStats> reply) override;
    void productHunt(const QString& username, Reply<SimpleIntegrationStats> reply) override;
    void bluesky(const QString& handle, Reply<SimpleIntegrationStats> reply) override;
    void currency(const QString& pair, Reply<SimpleIntegrationStats> reply) override;
    void rss(const QString& url, qint64 count, Reply<SimpleIntegrationStats> reply) override;
    void vercel(const QString& token, Reply<SimpleIntegrationStats> reply) override;
    void netlify(const QString& token, Reply<SimpleIntegrationStats> reply) override;
    void gumroad(const QString& token, Reply<SimpleIntegrationStats> reply) override;
    void polar(const QString& token, Reply<SimpleIntegrationStats> reply) override;
    void customAPI(const CustomAPIConfig& config, Reply<CustomAPIResult> reply) override;
    void quote(Reply<std::optional<QuoteInfo>> reply) override;

    OnThisDayService& onThisDay() { return m_onThisDay; }
    ISSService& iss() { return m_iss; }
    const CustomAPIService& customAPIs() const { return m_customAPI; }

private:
    StripeService m_stripe;
    GitHubService m_github;
    ChartMogulService m_chartmogul;
    LemonSqueezyService m_lemonSqueezy;
    DodoService m_dodo;
    PlausibleService m_plausible;
    TrustMRRService m_trustMRR;
    AhrefsService m_ahrefs;
    CoinGeckoService m_coinGecko;
    HackerNewsService m_hackerNews;
    RedditService m_reddit;
    ProductHuntService m_productHunt;
    BlueskyService m_bluesky;
    CurrencyService m_currency;
    RSSService m_rss;
    VercelService m_vercel;
    NetlifyService m_netlify;
    GumroadService m_gumroad;
    PolarService m_polar;
    CustomAPIService m_customAPI;
    QuoteService m_quote;
    OnThisDayService m_onThisDay;
    ISSService m_iss;
};
