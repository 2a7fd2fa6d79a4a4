#pragma once

#include "Features/Integrations/CustomAPIService.h"
#include "Features/Integrations/GitHubService.h"
#include "Features/Integrations/ISSService.h"
#include "Features/Integrations/OnThisDayService.h"
#include "Features/Integrations/ProviderDescriptor.h"
#include "Features/Integrations/QuoteService.h"
#include "Net/IntegrationServices.h"

#include <QHash>

class Defaults;

// The fetch of every provider row, built once for the whole run, as the
// integration passes call them; the custom endpoints and the quote beside
// them. The daily content (on this day, the space station) is reached
// directly by the slow tick.
class IntegrationProviders : public IntegrationServices
{
public:
    IntegrationProviders(const ProviderEnvironment& environment, Defaults& defaults, ISSService::Location location,
        ISSService::PlaceName placeName);

    std::optional<ProviderRoute> route(const QString& provider) const override;
    void fetchStripe(const ProviderRequest& request, Reply<StripeStats> reply) override;
    void fetchGitHub(const ProviderRequest& request, Reply<GitHubStats> reply) override;
    void fetchContributions(const ProviderRequest& request, ContributionLayout layout,
        Reply<std::optional<ContributionGraph>> reply) override;
    void fetchRevenue(const ProviderRequest& request, Reply<RevenueStats> reply) override;
    void fetchAnalytics(const ProviderRequest& request, Reply<AnalyticsStats> reply) override;
    void fetchSimple(const ProviderRequest& request, Reply<SimpleIntegrationStats> reply) override;
    void customAPI(const CustomAPIConfig& config, Reply<CustomAPIResult> reply) override;
    void quote(Reply<std::optional<QuoteInfo>> reply) override;

    OnThisDayService& onThisDay() { return m_onThisDay; }
    ISSService& iss() { return m_iss; }
    const CustomAPIService& customAPIs() const { return m_customAPI; }

private:
    // Hands the request to its row's fetch; a request no row of the family
    // serves (a fake route) is never made by the fan-out.
    template <typename Record> void dispatch(const ProviderRequest& request, Reply<Record> reply);

    QHash<QString, ProviderDescriptor::Fetcher> m_fetchers;
    GitHubService m_github;
    CustomAPIService m_customAPI;
    QuoteService m_quote;
    OnThisDayService m_onThisDay;
    ISSService m_iss;
};
