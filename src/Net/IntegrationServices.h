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
#include "Net/ProviderRequest.h"
#include "Net/ProviderRoute.h"

#include <QString>
#include <functional>
#include <optional>

// What an integration pass calls: the route of a provider (read from its
// row), one fetch per record family, and the two fetches that belong to no
// connection. Each fetch returns at once and answers exactly once, later or
// at once, on the main thread; none fails: a failure is the record's own
// error text. The app implements it over its provider rows; tests over a
// scripted fake.
class IntegrationServices
{
public:
    template <typename T> using Reply = std::function<void(const T&)>;

    virtual ~IntegrationServices() = default;

    // Absent for an id no row describes: such a connection is never fetched.
    virtual std::optional<ProviderRoute> route(const QString& provider) const = 0;

    virtual void fetchStripe(const ProviderRequest& request, Reply<StripeStats> reply) = 0;
    virtual void fetchGitHub(const ProviderRequest& request, Reply<GitHubStats> reply) = 0;
    virtual void fetchContributions(
        const ProviderRequest& request, ContributionLayout layout, Reply<std::optional<ContributionGraph>> reply)
        = 0;
    virtual void fetchRevenue(const ProviderRequest& request, Reply<RevenueStats> reply) = 0;
    virtual void fetchAnalytics(const ProviderRequest& request, Reply<AnalyticsStats> reply) = 0;
    virtual void fetchSimple(const ProviderRequest& request, Reply<SimpleIntegrationStats> reply) = 0;

    virtual void customAPI(const CustomAPIConfig& config, Reply<CustomAPIResult> reply) = 0;
    virtual void quote(Reply<std::optional<QuoteInfo>> reply) = 0;
};
