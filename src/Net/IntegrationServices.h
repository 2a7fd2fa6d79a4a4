#pragma once

#include "Models/AnalyticsStats.h"
#include "Models/ContributionGraph.h"
#include "Models/ContributionLayout.h"
#include "Models/CustomAPIConfig.h"
#include "Models/CustomAPIResult.h"
#include "Models/GitHubStats.h"
#include "Models/QuoteInfo.h"
#include "Models/RevenueStats.h"
#include "Models/SimpleIntegrationStats.h"
#include "Models/StripeStats.h"

#include <QString>
#include <functional>
#include <optional>

// The fetch operations of every integration provider, as an integration pass
// calls them. Each call returns at once and answers exactly once, later or
// at once, on the main thread; none fails: a failure is the record's own
// error text. The app implements it over its one instance of each provider;
// tests over a scripted fake.
class IntegrationServices
{
public:
    template <typename T> using Reply = std::function<void(const T&)>;

    virtual ~IntegrationServices() = default;

    virtual void stripe(const QString& key, Reply<StripeStats> reply) = 0;
    virtual void github(const QString& username, const std::optional<QString>& token, Reply<GitHubStats> reply) = 0;
    virtual void githubContributions(const QString& username, const std::optional<QString>& token,
        ContributionLayout layout, Reply<std::optional<ContributionGraph>> reply)
        = 0;
    virtual void chartmogul(const QString& key, Reply<RevenueStats> reply) = 0;
    virtual void lemonSqueezy(const QString& key, Reply<RevenueStats> reply) = 0;
    virtual void dodo(const QString& key, const QString& brandID, Reply<RevenueStats> reply) = 0;
    virtual void plausible(const QString& key, const QString& site, Reply<AnalyticsStats> reply) = 0;
    virtual void trustMRR(const QString& key, const QString& slug, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void ahrefs(const QString& key, const QString& domain, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void coinGecko(const QString& coinId, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void hackerNews(const QString& username, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void reddit(const QString& username, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void productHunt(const QString& username, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void bluesky(const QString& handle, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void currency(const QString& pair, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void rss(const QString& url, qint64 count, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void vercel(const QString& token, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void netlify(const QString& token, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void gumroad(const QString& token, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void polar(const QString& token, Reply<SimpleIntegrationStats> reply) = 0;
    virtual void customAPI(const CustomAPIConfig& config, Reply<CustomAPIResult> reply) = 0;
    virtual void quote(Reply<std::optional<QuoteInfo>> reply) = 0;
};
