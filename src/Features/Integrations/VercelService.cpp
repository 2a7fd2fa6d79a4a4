#include "Features/Integrations/VercelService.h"

#include "Features/Integrations/DeployStatus.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonArray>
#include <QJsonObject>

void VercelService::fetch(const QString& token, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("vercel"));
    if (token.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Add a Vercel token.")));
        return;
    }
    const QUrl url = ProviderRoutines::address(
        m_environment.endpoints, ServiceEndpoints::vercel, QStringLiteral("v6/deployments"), {{"limit", "1"}});
    const auto environment = m_environment;
    ProviderRoutines::json(m_environment.endpoints, url, {{"Authorization", "Bearer " + token.toUtf8()}},
        [record, done, environment](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(ProviderRoutines::failed(record, result.error->message));
                return;
            }
            const QJsonArray deployments = result.value->toObject().value(QLatin1String("deployments")).toArray();
            if (deployments.isEmpty() || !deployments.first().isObject()) {
                done(ProviderRoutines::failed(record, QStringLiteral("No deployments yet")));
                return;
            }
            const QJsonObject deployment = deployments.first().toObject();
            QString state;
            if (deployment.value(QLatin1String("state")).isString())
                state = deployment.value(QLatin1String("state")).toString();
            else if (deployment.value(QLatin1String("readyState")).isString())
                state = deployment.value(QLatin1String("readyState")).toString();
            const QJsonValue name = deployment.value(QLatin1String("name"));
            done(ProviderRoutines::succeeded(record, name.isString() ? name.toString() : QStringLiteral("Vercel"),
                {DeployStatus::chip(state.toUpper())}, environment.clock.now()));
        });
}
