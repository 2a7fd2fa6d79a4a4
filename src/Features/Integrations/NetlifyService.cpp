/*
 * Asks Netlify for a single site, the first when sorted by updated_at, and turns the state of its
 * published deploy into one chip. An empty token is answered at once, before a request is made;
 * otherwise the handler given to ProviderRoutines::json() ends in a failed or a succeeded record.
 */
#include "Features/Integrations/NetlifyService.h"

#include "Features/Integrations/DeployStatus.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonArray>
#include <QJsonObject>

void NetlifyService::fetch(const QString& token, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("netlify"));
    if (token.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Add a Netlify token.")));
        return;
    }
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::netlify,
        QStringLiteral("v1/sites"), {{"per_page", "1"}, {"sort_by", "updated_at"}});
    // The handler captures copies instead of this, so it does not need the service to be alive
    // when the answer comes.
    const auto environment = m_environment;
    ProviderRoutines::json(m_environment.endpoints, url, {{"Authorization", "Bearer " + token.toUtf8()}},
        [record, done, environment](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(ProviderRoutines::failed(record, result.error->message));
                return;
            }
            const QJsonArray sites = result.value->toArray();
            if (!result.value->isArray() || sites.isEmpty() || !sites.first().isObject()) {
                done(ProviderRoutines::failed(record, QStringLiteral("No sites found")));
                return;
            }
            const QJsonObject site = sites.first().toObject();
            const QJsonValue deploy = site.value(QLatin1String("published_deploy"));
            // Stays empty when published_deploy is not an object or has no text state. The record
            // still succeeds, and DeployStatus::chip() receives the empty string.
            QString state;
            if (deploy.isObject() && deploy.toObject().value(QLatin1String("state")).isString())
                state = deploy.toObject().value(QLatin1String("state")).toString();
            const QJsonValue name = site.value(QLatin1String("name"));
            done(ProviderRoutines::succeeded(record, name.isString() ? name.toString() : QStringLiteral("Netlify"),
                {DeployStatus::chip(state.toUpper())}, environment.clock.now()));
        });
}
