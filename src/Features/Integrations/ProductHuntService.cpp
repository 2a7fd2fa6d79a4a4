/*
 * Reads a profile's follower figures by matching patterns in the text of its public page, so it
 * takes a username and no token. The cleaned name serves both the address and the title of the
 * record. A missing follower count fails the record, while a missing following count just leaves
 * out its chip.
 */
#include "Features/Integrations/ProductHuntService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Ui/Framing/StatFraming.h"

void ProductHuntService::fetch(const QString& username, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("producthunt"));
    QString name = username.trimmed();
    // Takes off one leading "@" after the trimming: " @maker " becomes "maker", and a lone "@"
    // becomes empty and is refused below.
    if (name.startsWith(QLatin1Char('@')))
        name.remove(0, 1);
    if (name.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Enter a Product Hunt username (e.g. rrhoover).")));
        return;
    }
    // The "@" is put back in front of the encoded name, so input with and without it leads to the
    // same address.
    const QUrl url = ProviderRoutines::address(
        m_environment.endpoints, ServiceEndpoints::producthunt, QLatin1Char('@') + ProviderRoutines::encode(name));
    if (!url.isValid()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Invalid username.")));
        return;
    }
    const auto environment = m_environment;
    ProviderRoutines::page(url,
        {{"User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Safari/605.1.15"}},
        [record, done, environment, name](const ProviderRoutines::Page& page) {
            // A 404 means there is no such profile and gets its own wording; other failures pass
            // on the page's error text.
            if (page.error) {
                done(ProviderRoutines::failed(
                    record, page.status == 404 ? QStringLiteral("Profile not found") : *page.error));
                return;
            }
            // Accepts several spellings of the key, with optional space around the colon:
            // "followersCount" : 1234 gives 1234.
            const auto followers = ProviderRoutines::firstIntExact(page.text,
                {QStringLiteral("\"followersCount\"\\s*:\\s*(\\d+)"),
                    QStringLiteral("\"followers_count\"\\s*:\\s*(\\d+)"),
                    QStringLiteral("\"followerCount\"\\s*:\\s*(\\d+)")});
            if (!followers) {
                done(ProviderRoutines::failed(record, QStringLiteral("Couldn't read followers")));
                return;
            }
            const auto following = ProviderRoutines::firstIntExact(page.text,
                {QStringLiteral("\"followingCount\"\\s*:\\s*(\\d+)"),
                    QStringLiteral("\"followedUsersCount\"\\s*:\\s*(\\d+)")});
            const FramingSettings framing = environment.framing();
            QList<SimpleIntegrationStats::Chip> chips {
                {QStringLiteral("person.2"), StatFraming::count(*followers, framing) + QStringLiteral(" followers")}};
            if (following)
                chips.append({QStringLiteral("person.badge.plus"),
                    StatFraming::count(*following, framing) + QStringLiteral(" following")});
            done(ProviderRoutines::succeeded(record, QLatin1Char('@') + name, chips, environment.clock.now()));
        });
}
