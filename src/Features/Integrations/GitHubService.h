#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/ContributionGraph.h"
#include "Models/ContributionLayout.h"
#include "Models/GitHubStats.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// A GitHub profile's followers, owned repositories, stars and open pull
// requests from the REST API, and the contribution graph from the GraphQL
// API (only with a token). The user name always travels as one encoded
// path segment or query term.
class GitHubService
{
public:
    using Done = std::function<void(const GitHubStats&)>;
    using GraphDone = std::function<void(const std::optional<ContributionGraph>&)>;
    static constexpr int maxRepoPages = 3;

    explicit GitHubService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& username, const std::optional<QString>& token, Done done) const;
    void fetchContributions(
        const QString& username, const std::optional<QString>& token, ContributionLayout layout, GraphDone done) const;

    // "FIRST_QUARTILE" .. "FOURTH_QUARTILE" to 1..4, anything else 0.
    static int level(const QString& text);
    // The GraphQL query of the periods (current year first), each from
    // 1 January local midnight to the year's end (or now), in UTC.
    static QString contributionsQuery(const QDateTime& now, int periods);

private:
    struct Fetch;

    // The steps hold the fetch, which holds its own copy of the
    // environment, so a fetch goes on safely whatever becomes of the service.
    // The reply object, or the error text; a status outside 2xx is an error.
    static void get(const ProviderEnvironment& environment, const QUrl& url, const std::optional<QString>& token,
        std::function<void(const std::optional<QJsonObject>&, const QString& error)> done);
    static void repoPage(const std::shared_ptr<Fetch>& fetch, int page);
    static void pullRequests(const std::shared_ptr<Fetch>& fetch);

    ProviderEnvironment m_environment;
};
