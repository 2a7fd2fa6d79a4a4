/*
 * Drives the GitHub service against a local server, covering the profile figures, the star count
 * summed over pages, the pull request search and the contribution graph. Helpers build repository
 * pages and calendar answers whose totals are easy to work out by hand. Most tests set routes,
 * fetch through the fixture and then compare both the returned figures and the recorded requests.
 * A failure in any step of the profile fetch has to appear as an error, never as a partial figure.
 */
#include "Features/Integrations/GitHubService.h"
#include "ProviderFixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using Json = HttpFixtureServer;

// Every repository has the same number of stars, so a page adds count × stars to the total. A
// count of 100 makes a full page, which leads the service to ask for the next one.
QByteArray repos(int count, int stars)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(QJsonObject {{"name", QStringLiteral("r%1").arg(i)}, {"stargazers_count", stars}});
    return QJsonDocument(array).toJson();
}

struct GitHubTest : ::testing::Test {
    ProviderFixture fixture;
    // Declared after the fixture because it is built from the fixture's environment; members are
    // initialised in declaration order.
    GitHubService service {fixture.environment};

    HttpFixtureServer& server() { return fixture.server(ServiceEndpoints::github); }
    GitHubStats fetch(const QString& name, const std::optional<QString>& token)
    {
        return fixture.await<GitHubStats>([&](auto done) { service.fetch(name, token, done); });
    }
    // The token has a default because a graph is fetched only with one; a test passes nullopt to
    // cover the refusal.
    std::optional<ContributionGraph> graph(
        ContributionLayout layout, const std::optional<QString>& token = QStringLiteral("t"))
    {
        return fixture.await<std::optional<ContributionGraph>>(
            [&](auto done) { service.fetchContributions("octo", token, layout, done); });
    }
};

// Builds a GraphQL answer with one entry per period. Each number is that period's count of weeks,
// and a negative number leaves the period out of the answer.
QByteArray calendar(const QList<int>& weeksPerPeriod)
{
    QJsonObject user;
    for (int i = 0; i < weeksPerPeriod.size(); ++i) {
        if (weeksPerPeriod[i] < 0)
            continue;
        QJsonArray weeks;
        // Each week has two days, with 2 and 0 contributions, so it adds 2 to a total. The 999
        // given as the calendar's own total matches no sum of days, so a row that used it would
        // fail the tests.
        for (int w = 0; w < weeksPerPeriod[i]; ++w)
            weeks.append(QJsonObject {{"contributionDays",
                QJsonArray {QJsonObject {{"contributionCount", 2}, {"contributionLevel", "SECOND_QUARTILE"}},
                    QJsonObject {{"contributionCount", 0}, {"contributionLevel", "NONE"}}}}});
        // The names y0, y1 and so on are the aliases the query gives its periods, so the position
        // in the list decides which year an entry belongs to.
        user.insert(QStringLiteral("y%1").arg(i),
            QJsonObject {{"contributionCalendar", QJsonObject {{"totalContributions", 999}, {"weeks", weeks}}}});
    }
    return QJsonDocument(QJsonObject {{"data", QJsonObject {{"user", user}}}}).toJson();
}

} // namespace

// Without a token, figures come from the named user's public pages and no request may carry an
// authorization header.
TEST_F(GitHubTest, WithoutTokenReadsThePublicProfile)
{
    server().on("GET", "/users/octo", Json::json(R"({"followers":42,"public_repos":250})"));
    server().on("GET", "/users/octo/repos", Json::json(repos(100, 1)));
    // This route matches page 3 only; pages 1 and 2 get the general answer above. The parameters
    // also pin the page size and the owner filter.
    server().on("GET", "/users/octo/repos", Json::json(repos(50, 2)),
        QList<std::pair<QString, QString>> {{"per_page", "100"}, {"type", "owner"}, {"page", "3"}});
    server().on("GET", "/search/issues", Json::json(R"({"total_count":4})"));
    const GitHubStats stats = fetch("octo", std::nullopt);
    EXPECT_FALSE(stats.error);
    EXPECT_EQ(stats.followers, 42);
    EXPECT_EQ(stats.publicRepos, 250);
    // Two pages of 100 repositories with 1 star, then 50 repositories with 2 stars each.
    EXPECT_EQ(stats.totalStars, 100 + 100 + 100);
    EXPECT_EQ(stats.openPRs, 4);
    for (const auto& request : server().requests()) {
        EXPECT_FALSE(request.headers.contains("authorization"));
        EXPECT_EQ(request.headers.value("accept"), QByteArray("application/vnd.github+json"));
    }
    // The search is the last request made, and its qualifiers are joined by plus signs, with the
    // colons left as they are.
    EXPECT_EQ(server().requests().last().target, QByteArray("/search/issues?q=author:octo+type:pr+state:open"));
}

// With a token, profile and repositories are read from the /user routes, so they belong to the
// token's owner. The name passed in is used for the reported username and the search.
TEST_F(GitHubTest, WithTokenTheOwnerCountsAndTheNameSearches)
{
    server().on("GET", "/user", Json::json(R"({"followers":7,"public_repos":3,"total_private_repos":2})"));
    server().on("GET", "/user/repos", Json::json(repos(3, 5)));
    server().on("GET", "/search/issues", Json::json(R"({"total_count":1})"));
    const GitHubStats stats = fetch("someone-else", QStringLiteral("ghp_x"));
    // Private repositories are added to the public count: 3 + 2.
    EXPECT_EQ(stats.publicRepos, 5);
    // Three repositories with 5 stars each.
    EXPECT_EQ(stats.totalStars, 15);
    EXPECT_EQ(stats.username, QStringLiteral("someone-else"));
    for (const auto& request : server().requests())
        EXPECT_EQ(request.headers.value("authorization"), QByteArray("Bearer ghp_x"));
    EXPECT_TRUE(server().requests().last().target.contains("author:someone-else"));
}

// Each step of the fetch is made to fail in turn: the profile, a later repository page and the
// search.
TEST_F(GitHubTest, ErrorAnswersAreErrorsNotFigures)
{
    server().on("GET", "/users/ghost", Json::json(R"({"message":"Not Found"})", 404));
    EXPECT_EQ(fetch("ghost", std::nullopt).error, QStringLiteral("Not Found"));
    // This body is not JSON and holds no message to show, so the text is built from the status
    // code.
    server().on("GET", "/users/ghost", Json::json("<html>", 404));
    const GitHubStats stats = fetch("ghost", std::nullopt);
    EXPECT_EQ(stats.error, QStringLiteral("GitHub error 404"));
    EXPECT_EQ(stats.followers, 0);
    // The update time stays unset on failure, which is how a reader can tell these zeros from real
    // figures.
    EXPECT_FALSE(stats.updated);

    // A rate-limited repository page is an error, never read as a list whose
    // stars pass for the count; so is a failed search.
    server().on("GET", "/users/octo", Json::json(R"({"followers":1})"));
    // A full first page is needed here, since it is what makes the service ask for page 2, where
    // the failure waits.
    server().on("GET", "/users/octo/repos", Json::json(repos(100, 1)));
    server().on("GET", "/users/octo/repos", Json::json(R"({"message":"API rate limit exceeded"})", 403),
        QList<std::pair<QString, QString>> {{"per_page", "100"}, {"type", "owner"}, {"page", "2"}});
    // The search works, so the error below can only come from the repository page.
    server().on("GET", "/search/issues", Json::json(R"({"total_count":3})"));
    const GitHubStats partial = fetch("octo", std::nullopt);
    EXPECT_EQ(partial.error, QStringLiteral("API rate limit exceeded"));
    EXPECT_FALSE(partial.updated);

    // Three repositories are less than a full page of 100, so the star count needs no further page
    // and the search is the step that fails.
    server().on("GET", "/users/octo/repos", Json::json(repos(3, 1)));
    server().on("GET", "/search/issues", Json::json("", 403));
    const GitHubStats noSearch = fetch("octo", std::nullopt);
    EXPECT_EQ(noSearch.error, QStringLiteral("GitHub error 403"));
    EXPECT_FALSE(noSearch.updated);
}

// Characters with a meaning in a URL must be escaped, so that the name cannot add a path segment
// or a query.
TEST_F(GitHubTest, UserNameIsOneSegmentAndOneSearchTerm)
{
    // The result does not matter here; only the recorded request line is examined.
    fetch("a/b?c d+type:issue", std::nullopt);
    const QList<HttpFixtureServer::Recorded> requests = server().requests();
    ASSERT_FALSE(requests.isEmpty());
    // Slash becomes %2F, question mark %3F, space %20, plus %2B and colon %3A, all within the one
    // segment after /users/.
    EXPECT_EQ(requests[0].target, QByteArray("/users/a%2Fb%3Fc%20d%2Btype%3Aissue"));
}

// Covers the refusal without a token, a single-row layout cut to its length, a layout stacked by
// year and a failed query.
TEST_F(GitHubTest, ContributionGraphs)
{
    EXPECT_FALSE(graph(ContributionLayout::y1, std::nullopt));
    // The missing token is noticed before anything is sent.
    EXPECT_EQ(fixture.totalRequests(), 0);

    // The server returns 30 weeks although the three-month layout shows 13, so the service has to
    // trim the list itself.
    server().on("POST", "/graphql", Json::json(calendar({30})));
    auto single = graph(ContributionLayout::m3);
    ASSERT_TRUE(single);
    ASSERT_EQ(single->rows.size(), 1);
    EXPECT_EQ(single->rows[0].weeks.size(), 13);
    // 13 weeks of 2 contributions. The total is summed from the days kept, so neither 60 for all
    // 30 weeks nor the calendar's own 999 appears.
    EXPECT_EQ(single->rows[0].total, 26);
    EXPECT_EQ(single->rows[0].weeks[0][0].level, 2);
    EXPECT_EQ(single->rows[0].weeks[0][1].level, 0);
    const auto request = server().requests().last();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value("variables").toObject().value("login").toString(), QStringLiteral("octo"));
    EXPECT_TRUE(body.value("query").toString().contains(QStringLiteral("y0:contributionsCollection(from:\"")));

    // The oldest year without a calendar is left out.
    server().on("POST", "/graphql", Json::json(calendar({3, 2, -1})));
    auto stacked = graph(ContributionLayout::y3);
    ASSERT_TRUE(stacked);
    ASSERT_EQ(stacked->rows.size(), 2);
    // Rows run from the newest year to the oldest.
    EXPECT_EQ(stacked->rows[0].label, QStringLiteral("2026"));
    EXPECT_EQ(stacked->rows[1].label, QStringLiteral("2025"));
    // Three weeks and two weeks, at 2 contributions each.
    EXPECT_EQ(stacked->grandTotal, 6 + 4);

    server().on("POST", "/graphql", Json::json(R"({"errors":[{"message":"bad"}]})", 401));
    EXPECT_FALSE(graph(ContributionLayout::y1));
}

// Checks the query text for two periods: the current year up to now, and the whole year before it.
TEST(GitHubQuery, PeriodsRunFromLocalNewYearInUtc)
{
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0));
    const QString query = GitHubService::contributionsQuery(now, 2);
    // Converts local times the way the query should, so the expectations hold in whatever time
    // zone the test runs.
    const auto iso = [](const QDateTime& t) { return t.toUTC().toString("yyyy-MM-ddTHH:mm:ss") + "Z"; };
    EXPECT_TRUE(query.startsWith(QStringLiteral("query($login:String!){user(login:$login){y0:")));
    EXPECT_TRUE(query.contains(iso(QDateTime(QDate(2026, 1, 1), QTime(0, 0)))));
    EXPECT_TRUE(query.contains(iso(now)));
    // The earlier period ends one second before local New Year, so no moment falls into both
    // years.
    EXPECT_TRUE(query.contains(iso(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)))));
    EXPECT_TRUE(query.endsWith(QStringLiteral("}}}} }}")));
    EXPECT_EQ(GitHubService::level("FOURTH_QUARTILE"), 4);
    // Level names are matched with their case, and an unknown name counts as level 0 instead of
    // failing.
    EXPECT_EQ(GitHubService::level("first_quartile"), 0);
}
