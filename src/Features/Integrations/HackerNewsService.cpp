/*
 * Looks up one user by name and turns the reply into a record with a single karma line. A blank
 * name fails before a request is made; later failures and the success arrive through the same done
 * callback, which works on copied data and not on the service itself.
 */
#include "Features/Integrations/HackerNewsService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Ui/Framing/StatFraming.h"

#include <QJsonObject>

void HackerNewsService::fetch(const QString& username, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("hackernews"));
    const QString name = username.trimmed();
    if (name.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Enter a Hacker News username.")));
        return;
    }
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::hackernews,
        QStringLiteral("v0/user/") + ProviderRoutines::encode(name) + QStringLiteral(".json"));
    const auto environment = m_environment;
    ProviderRoutines::json(
        m_environment.endpoints, url, {}, [record, done, environment, name](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(ProviderRoutines::failed(record, result.error->message));
                return;
            }
            const QJsonObject user = result.value->toObject();
            // An unknown name can come back as a successful request holding JSON null, so ok()
            // alone doesn't prove that the user exists.
            if (!result.value->isObject() || !user.contains(QLatin1String("id"))) {
                done(ProviderRoutines::failed(record, QStringLiteral("User not found")));
                return;
            }
            // Karma that is missing or unreadable shows as 0 instead of failing the fetch.
            const qint64 karma = ProviderRoutines::exactInt(user.value(QLatin1String("karma"))).value_or(0);
            done(ProviderRoutines::succeeded(record, QLatin1Char('@') + name,
                {{QStringLiteral("flame"),
                    StatFraming::count(karma, environment.framing()) + QStringLiteral(" karma")}},
                environment.clock.now()));
        });
}
