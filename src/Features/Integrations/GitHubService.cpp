/*
 * Gathers account figures and a contribution graph from GitHub, in two independent operations.
 * fetch() runs a chain over one shared Fetch: the profile, then the repository pages for the
 * stars, then a search for open pull requests. Each answer starts the next request, and a failed
 * one ends the chain by delivering the figures so far with an error text. fetchContributions()
 * sends a single GraphQL request, does nothing without a token, and reports failure as nullopt
 * with no text.
 */
#include "Features/Integrations/GitHubService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

// State of one fetch() chain, owned jointly by its pending callbacks. It holds its own copy of the
// environment, so the later steps read nothing from the service object.
struct GitHubService::Fetch {
    ProviderEnvironment environment;
    QString username;
    std::optional<QString> token;
    GitHubStats stats;
    Done done;

    // An empty token counts as none. This choice decides between the paths for the token's own
    // account and the public ones, so the steps have to agree on it.
    bool hasToken() const { return token && !token->isEmpty(); }
};

namespace {

// Without a usable token the request goes out anonymously, rather than with a bare "Bearer" and
// nothing after it.
ProviderRoutines::Headers requestHeaders(const std::optional<QString>& token)
{
    ProviderRoutines::Headers headers {{"Accept", "application/vnd.github+json"}};
    if (token && !token->isEmpty())
        headers.append({"Authorization", "Bearer " + token->toUtf8()});
    return headers;
}

// A field for which exactInt() finds no value reads as 0, so a missing count never stops the
// chain.
qint64 intOr(const QJsonObject& object, const char* key)
{
    return ProviderRoutines::exactInt(object.value(QLatin1String(key))).value_or(0);
}

} // namespace

// Turns GitHub's quartile names into 1 to 4. Any other text, including an empty one from a missing
// field, gives 0.
int GitHubService::level(const QString& text)
{
    if (text == QLatin1String("FIRST_QUARTILE"))
        return 1;
    if (text == QLatin1String("SECOND_QUARTILE"))
        return 2;
    if (text == QLatin1String("THIRD_QUARTILE"))
        return 3;
    if (text == QLatin1String("FOURTH_QUARTILE"))
        return 4;
    return 0;
}

// Fetches one JSON object and calls done with either the object and an empty error, or nullopt and
// a text to show. repoPage() does not use it, because its answer is an array, which would be
// refused here.
void GitHubService::get(const ProviderEnvironment& environment, const QUrl& url, const std::optional<QString>& token,
    std::function<void(const std::optional<QJsonObject>&, const QString& error)> done)
{
    ProviderHTTP::Request request;
    request.url = url;
    request.headers = requestHeaders(token);
    request.acceptJson = false;
    request.keyed = token && !token->isEmpty();
    request.endpoints = &environment.endpoints;
    ProviderHTTP::get(request, [done](const ProviderHTTP::Response& response) {
        if (response.failure) {
            done(std::nullopt, response.failure->message);
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
        const QJsonObject object = document.object();
        // Tested before the parse result, so that an error answer with an unreadable body is still
        // reported by its status. GitHub's own message is preferred; without one a 502 reads
        // "GitHub error 502".
        if (response.status < 200 || response.status > 299) {
            const QJsonValue message = object.value(QLatin1String("message"));
            done(std::nullopt,
                message.isString() ? message.toString()
                                   : QStringLiteral("GitHub error ") + QString::number(response.status));
            return;
        }
        // A success whose body is not a JSON object (a portal's page, a
        // proxy's notice) has no figures: read as an empty object it would
        // pass for a real zero.
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            done(std::nullopt, ProviderHTTP::unreadableMessage());
            return;
        }
        done(object, QString());
    });
}

void GitHubService::fetch(const QString& username, const std::optional<QString>& token, Done done) const
{
    auto fetch = std::make_shared<Fetch>(Fetch {m_environment, username, {}, {}, {}});
    fetch->token = token;
    fetch->done = std::move(done);
    fetch->stats.connectionId = QUuid::createUuid();
    fetch->stats.username = username;
    // With a token the profile is that of the token's owner; without one it is the public profile
    // of the given name.
    const QString profilePath
        = fetch->hasToken() ? QStringLiteral("user") : QStringLiteral("users/") + ProviderRoutines::encode(username);
    get(m_environment, ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::github, profilePath), token,
        [fetch](const std::optional<QJsonObject>& profile, const QString& error) {
            if (!profile) {
                fetch->stats.error = error;
                fetch->done(fetch->stats);
                return;
            }
            fetch->stats.followers = intOr(*profile, "followers");
            fetch->stats.publicRepos = intOr(*profile, "public_repos");
            // Private repositories are counted only with a token: 12 public and 5 private ones
            // give 17, despite the field's name.
            if (fetch->hasToken())
                fetch->stats.publicRepos += intOr(*profile, "total_private_repos");
            repoPage(fetch, 1);
        });
}

// Adds up the stars of one page of repositories, then asks for the next page or hands over to
// pullRequests(). Pages count from 1.
void GitHubService::repoPage(const std::shared_ptr<Fetch>& fetch, int page)
{
    const ProviderEnvironment& environment = fetch->environment;
    const QUrl url = fetch->hasToken()
        ? ProviderRoutines::address(environment.endpoints, ServiceEndpoints::github, QStringLiteral("user/repos"),
            {{"per_page", "100"}, {"affiliation", "owner"}, {"page", QString::number(page)}})
        : ProviderRoutines::address(environment.endpoints, ServiceEndpoints::github,
            QStringLiteral("users/") + ProviderRoutines::encode(fetch->username) + QStringLiteral("/repos"),
            {{"per_page", "100"}, {"type", "owner"}, {"page", QString::number(page)}});
    ProviderHTTP::Request request;
    request.url = url;
    request.headers = requestHeaders(fetch->token);
    request.acceptJson = false;
    request.keyed = fetch->hasToken();
    request.endpoints = &environment.endpoints;
    ProviderHTTP::get(request, [fetch, page](const ProviderHTTP::Response& response) {
        // An error answer (rate limit, missing user) ends the count; its
        // body is never read as a list of repositories.
        const QJsonDocument document = QJsonDocument::fromJson(response.body);
        // Delivers at once instead of going on to the pull requests. The transport's message comes
        // first, then GitHub's own, then the bare status.
        if (response.failure || response.status < 200 || response.status > 299) {
            // Stars cut short would pass for the real count.
            const QJsonValue message = document.object().value(QLatin1String("message"));
            fetch->stats.error = response.failure ? response.failure->message
                : message.isString()              ? message.toString()
                                                  : QStringLiteral("GitHub error ") + QString::number(response.status);
            fetch->done(fetch->stats);
            return;
        }
        if (!document.isArray()) {
            pullRequests(fetch);
            return;
        }
        const QJsonArray repos = document.array();
        for (const QJsonValue& repo : repos)
            fetch->stats.totalStars += intOr(repo.toObject(), "stargazers_count");
        // A page of 100 may have a successor. With 250 repositories, pages 1 and 2 are full and
        // page 3 brings 50, which ends the walk if maxRepoPages has not ended it before. Stars
        // beyond that limit are not counted.
        if (repos.size() > 99 && page < maxRepoPages)
            repoPage(fetch, page + 1);
        else
            pullRequests(fetch);
    });
}

void GitHubService::pullRequests(const std::shared_ptr<Fetch>& fetch)
{
    const ProviderEnvironment& environment = fetch->environment;
    // For the name "octo" the finished query is q=author:octo+type:pr+state:open. It is set as one
    // string because the plus signs have to stay separators, while the name is already encoded.
    QUrl url
        = ProviderRoutines::address(environment.endpoints, ServiceEndpoints::github, QStringLiteral("search/issues"));
    // "+" separates the search terms; the name itself is one encoded term.
    url.setQuery(
        QStringLiteral("q=author:") + ProviderRoutines::encode(fetch->username) + QStringLiteral("+type:pr+state:open"),
        QUrl::TolerantMode);
    get(environment, url, fetch->token, [fetch](const std::optional<QJsonObject>& search, const QString& error) {
        if (!search) {
            // A failed search is no count of zero open pull requests.
            fetch->stats.error = error;
            fetch->done(fetch->stats);
            return;
        }
        // Only the total is read, not the list of matches. The update time is set in this last
        // step alone, so a chain that failed earlier never gets one.
        fetch->stats.openPRs = intOr(*search, "total_count");
        fetch->stats.updated = fetch->environment.clock.now();
        fetch->done(fetch->stats);
    });
}

// Builds one query that asks for several years at once, under the aliases y0, y1 and so on,
// counting back from the current local year. With now in 2025 and 3 periods, y0 runs from 1
// January 2025 to now, y1 covers 2024 and y2 covers 2023. The login stays a GraphQL variable, so
// the name is never pasted into the query text.
QString GitHubService::contributionsQuery(const QDateTime& now, int periods)
{
    const int year = now.toLocalTime().date().year();
    const auto iso = [](const QDateTime& moment) {
        // The bounds are local times written in UTC: at one hour ahead of UTC, midnight of 1
        // January 2025 becomes 2024-12-31T23:00:00Z. The format prints no zone, hence the added Z.
        return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
    };
    QString query = QStringLiteral("query($login:String!){user(login:$login){");
    for (int i = 0; i < periods; ++i) {
        // Local midnight of 1 January, local end of 31 December.
        const QDateTime start(QDate(year - i, 1, 1), QTime(0, 0));
        const QDateTime end = i == 0 ? now : QDateTime(QDate(year - i, 12, 31), QTime(23, 59, 59));
        // The first arg() fills %1 with the alias number; the second fills %2 and %3 together with
        // the bounds.
        query += QStringLiteral("y%1:contributionsCollection(from:\"%2\",to:\"%3\"){contributionCalendar{"
                                "totalContributions weeks{contributionDays{contributionCount contributionLevel}}}} ")
                     .arg(i)
                     .arg(iso(start), iso(end));
    }
    return query + QStringLiteral("}}");
}

void GitHubService::fetchContributions(
    const QString& username, const std::optional<QString>& token, ContributionLayout layout, GraphDone done) const
{
    if (!token || token->isEmpty()) {
        done(std::nullopt);
        return;
    }
    // The multi-year layouts ask for one period per year. Every other layout asks for the current
    // year only and is cut to length once the answer is there.
    const int periods = layout == ContributionLayout::y2 ? 2
        : layout == ContributionLayout::y3               ? 3
        : layout == ContributionLayout::y4               ? 4
                                                         : 1;
    const QDateTime now = m_environment.clock.now();
    const QJsonObject body {{QStringLiteral("query"), contributionsQuery(now, periods)},
        {QStringLiteral("variables"), QJsonObject {{QStringLiteral("login"), username}}}};
    ProviderHTTP::Request request;
    request.url
        = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::github, QStringLiteral("graphql"));
    request.headers = {{"Authorization", "Bearer " + token->toUtf8()}, {"Content-Type", "application/json"}};
    request.acceptJson = false;
    request.keyed = true;
    request.endpoints = &m_environment.endpoints;
    request.postBody = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Taken from the same moment as the query and kept for the callback, so the row labels match
    // the years asked for even if the answer arrives after New Year.
    const int year = now.toLocalTime().date().year();
    ProviderHTTP::get(request, [done, periods, layout, year](const ProviderHTTP::Response& response) {
        const QJsonDocument document = QJsonDocument::fromJson(response.body);
        const QJsonValue user = document.object().value(QLatin1String("data")).toObject().value(QLatin1String("user"));
        // GraphQL can report an error with a 200 status, so the user object itself is checked too.
        if (response.failure || response.status < 200 || response.status > 299 || !user.isObject()) {
            done(std::nullopt);
            return;
        }
        // Reads the weeks under one alias. A missing step on the way down yields an empty list,
        // which the callers take as no data for that period.
        const auto weeks = [&user](int index) {
            QList<QList<ContributionDay>> result;
            const QJsonArray list = user.toObject()
                                        .value(QStringLiteral("y%1").arg(index))
                                        .toObject()
                                        .value(QLatin1String("contributionCalendar"))
                                        .toObject()
                                        .value(QLatin1String("weeks"))
                                        .toArray();
            for (const QJsonValue& week : list) {
                const QJsonValue days = week.toObject().value(QLatin1String("contributionDays"));
                if (!days.isArray())
                    continue;
                QList<ContributionDay> row;
                for (const QJsonValue& day : days.toArray()) {
                    const QJsonObject object = day.toObject();
                    row.append(ContributionDay {intOr(object, "contributionCount"),
                        level(object.value(QLatin1String("contributionLevel")).toString())});
                }
                result.append(row);
            }
            return result;
        };
        // Summed from the days rather than read from totalContributions, so that the total fits
        // the weeks really shown after a cut.
        const auto total = [](const QList<QList<ContributionDay>>& list) {
            qint64 sum = 0;
            for (const auto& week : list) {
                for (const ContributionDay& day : week)
                    sum += day.count;
            }
            return sum;
        };
        ContributionGraph graph;
        if (periods > 1) {
            for (int i = 0; i < periods; ++i) {
                const auto list = weeks(i);
                // A year without weeks gets no row. The label comes from the period's index, not
                // the row's position, so the remaining rows keep their right years.
                if (!list.isEmpty())
                    graph.rows.append(
                        ContributionRow {QUuid::createUuid(), QString::number(year - i), list, total(list)});
            }
        } else {
            auto list = weeks(0);
            if (list.isEmpty()) {
                done(std::nullopt);
                return;
            }
            // The half-year layout keeps 26 weeks, the quarter one 13, and the others keep all.
            const qsizetype keep = layout == ContributionLayout::m6 ? 26
                : layout == ContributionLayout::m3                  ? 13
                                                                    : list.size();
            // Drops weeks from the front, keeping the latest. Of 40 weeks with 26 to keep, the
            // first 14 go. A shorter list stays whole, and the total below covers only what is
            // left.
            if (list.size() > keep)
                list = list.mid(list.size() - keep);
            graph.rows.append(ContributionRow {QUuid::createUuid(), QString(), list, total(list)});
        }
        // Reached with no rows when every year of a multi-year layout came back without weeks.
        if (graph.rows.isEmpty()) {
            done(std::nullopt);
            return;
        }
        for (const ContributionRow& row : graph.rows)
            graph.grandTotal += row.total;
        done(graph);
    });
}
