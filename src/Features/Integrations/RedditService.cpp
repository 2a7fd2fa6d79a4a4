/*
 * Reduces the typed name to a bare user name, downloads the legacy profile page and picks figures
 * out of its HTML with patterns. If karma or followers are missing, it downloads the main page and
 * fills only the gaps. Both paths end in one shared closure that decides between success and
 * failure. Callbacks carry copies of what they need, since they may run after fetch has returned.
 */
#include "Features/Integrations/RedditService.h"

#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Ui/Framing/StatFraming.h"

void RedditService::html(const QUrl& url, std::function<void(const ProviderRoutines::Page&)> done)
{
    ProviderRoutines::page(
        url, {{"User-Agent", browserAgent}, {"Accept", "text/html,application/xhtml+xml"}}, std::move(done));
}

void RedditService::fetch(const QString& username, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("reddit"));
    QString name = username.trimmed();
    // Each prefix is tried once, in this order and with exact case, on what the earlier ones left:
    // "/user/spez" passes the first two untouched and loses the third. A name such as "/u/@spez"
    // loses two prefixes.
    for (const char* prefix : {"/u/", "u/", "/user/", "@"}) {
        if (name.startsWith(QLatin1String(prefix)))
            name.remove(0, qsizetype(qstrlen(prefix)));
    }
    if (name.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Enter a Reddit username (e.g. spez).")));
        return;
    }
    const QString path = QStringLiteral("user/") + ProviderRoutines::encode(name) + QLatin1Char('/');
    const QUrl legacy = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::redditLegacy, path);
    const QUrl main = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::reddit, path);
    const auto environment = m_environment;
    html(legacy, [record, done, environment, name, main](const ProviderRoutines::Page& page) {
        // A failed legacy page ends the fetch; the main page is not tried as a substitute.
        if (page.error) {
            done(ProviderRoutines::failed(record, *page.error));
            return;
        }
        // Adds two separate figures, so 1200 and 300 give 1500. The closing quote right after
        // "karma" in the first pattern keeps it from matching the comment figure. A missing figure
        // counts as 0, so a total of 0 can mean either unread or truly none.
        const qint64 karma
            = ProviderRoutines::firstIntIgnoringCase(page.text, {QStringLiteral("class=\"karma\"[^>]*>\\s*([\\d,]+)")})
                  .value_or(0)
            + ProviderRoutines::firstIntIgnoringCase(
                page.text, {QStringLiteral("class=\"karma comment-karma\"[^>]*>\\s*([\\d,]+)")})
                  .value_or(0);
        // Left empty when not found, unlike karma, so that a real count of 0 is not looked up
        // again.
        const std::optional<qint64> followers
            = ProviderRoutines::firstIntIgnoringCase(page.text, {QStringLiteral("([\\d,]+)\\s*followers")});
        const auto finish = [record, done, environment, name](qint64 total, std::optional<qint64> count) {
            // One positive figure is enough for success. With karma 0 and 12 followers the result
            // has a single chip; with 0 and none it is reported as unreadable.
            if (total <= 0 && (!count || *count < 1)) {
                done(ProviderRoutines::failed(record, QStringLiteral("Couldn't read that profile")));
                return;
            }
            const FramingSettings framing = environment.framing();
            QList<SimpleIntegrationStats::Chip> chips;
            if (total >= 1)
                chips.append({QStringLiteral("flame"), StatFraming::count(total, framing) + QStringLiteral(" karma")});
            if (count && *count >= 1)
                chips.append(
                    {QStringLiteral("person.2"), StatFraming::count(*count, framing) + QStringLiteral(" followers")});
            done(ProviderRoutines::succeeded(record, QStringLiteral("u/") + name, chips, environment.clock.now()));
        };
        if (karma > 0 && followers) {
            finish(karma, followers);
            return;
        }
        html(main, [finish, karma, followers](const ProviderRoutines::Page& second) {
            qint64 total = karma;
            std::optional<qint64> count = followers;
            // An error on the second page is not reported: the figures from the first page go to
            // finish as they are. With karma 40 and no follower count, the result is still a
            // success with the karma chip.
            if (!second.error) {
                if (total == 0)
                    total = ProviderRoutines::firstIntIgnoringCase(second.text,
                        {QStringLiteral("\"total_karma\"\\s*:\\s*(\\d+)"),
                            QStringLiteral("\"totalKarma\"\\s*:\\s*(\\d+)"), QStringLiteral("([\\d,]+)\\s*karma")})
                                .value_or(0);
                if (!count)
                    count = ProviderRoutines::firstIntIgnoringCase(second.text,
                        {QStringLiteral("\"subscribers\"\\s*:\\s*(\\d+)"), QStringLiteral("([\\d,]+)\\s*followers")});
            }
            finish(total, count);
        });
    });
}
