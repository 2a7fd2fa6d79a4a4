/*
 * Fetches a public Bluesky profile and reports its three counts as chips. The typed handle is
 * normalised first, and the normalised form serves both the request and the record's title. An
 * empty handle is refused without a request, and each path calls done once.
 */
#include "Features/Integrations/BlueskyService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Ui/Framing/StatFraming.h"

#include <QJsonObject>

void BlueskyService::fetch(const QString& input, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("bluesky"));
    QString handle = input.trimmed().toLower();
    // Drops one leading "@", which the title gets back later. "@Alice" becomes "alice", then
    // "alice.bsky.social"; a handle with a dot, such as "alice.example.com", keeps its own domain.
    if (handle.startsWith(QLatin1Char('@')))
        handle.remove(0, 1);
    if (handle.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Enter a Bluesky handle (e.g. alice.bsky.social).")));
        return;
    }
    if (!handle.contains(QLatin1Char('.')))
        handle += defaultSuffix;
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::bluesky,
        QStringLiteral("xrpc/app.bsky.actor.getProfile"), {{"actor", handle}});
    const auto environment = m_environment;
    ProviderRoutines::json(
        m_environment.endpoints, url, {}, [record, done, environment, handle](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(ProviderRoutines::failed(record, result.error->message));
                return;
            }
            const QJsonObject profile = result.value->toObject();
            // A profile is recognised by its "did" field, so a successful reply without one still
            // counts as not found.
            if (!result.value->isObject() || !profile.contains(QLatin1String("did"))) {
                done(ProviderRoutines::failed(record, QStringLiteral("Profile not found")));
                return;
            }
            // A count that is absent or not an exact integer shows as 0 and does not fail the
            // whole profile.
            const auto count = [&profile](const char* key) {
                return ProviderRoutines::exactInt(profile.value(QLatin1String(key))).value_or(0);
            };
            // The number format is read when the reply arrives, so it is the one in force then.
            const FramingSettings framing = environment.framing();
            done(ProviderRoutines::succeeded(record, QLatin1Char('@') + handle,
                {{QStringLiteral("person.2"),
                     StatFraming::count(count("followersCount"), framing) + QStringLiteral(" followers")},
                    {QStringLiteral("person.badge.plus"),
                        StatFraming::count(count("followsCount"), framing) + QStringLiteral(" following")},
                    {QStringLiteral("bubble.left"),
                        StatFraming::count(count("postsCount"), framing) + QStringLiteral(" posts")}},
                environment.clock.now()));
        });
}
