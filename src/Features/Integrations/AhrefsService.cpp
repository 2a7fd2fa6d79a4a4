/*
 * Asks Ahrefs for a domain's rating and reports one record through the callback. Missing input is
 * answered at once, without a request; otherwise the reply handler turns the JSON into a single
 * chip or an error. Each path calls done once.
 */
#include "Features/Integrations/AhrefsService.h"

#include "Core/JsonNumbers.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonObject>

void AhrefsService::fetch(const QString& key, const QString& input, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("ahrefs"));
    const QString trimmedKey = key.trimmed();
    if (trimmedKey.isEmpty()) {
        done(ProviderRoutines::failed(
            record, QStringLiteral("Add your free Ahrefs API key (https://app.ahrefs.com/account/api-keys).")));
        return;
    }
    QString domain = input.trimmed();
    domain.remove(QStringLiteral("https://"));
    domain.remove(QStringLiteral("http://"));
    const QStringList pieces = domain.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    domain = pieces.isEmpty() ? QString() : pieces.first();
    if (domain.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Enter a domain (e.g. example.com).")));
        return;
    }
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::ahrefs,
        QStringLiteral("public/domain-rating-free"), {{"target", domain}, {"output", "json"}});
    // The handler captures copies, so it does not depend on this service object when the reply
    // arrives.
    const auto environment = m_environment;
    ProviderRoutines::json(m_environment.endpoints, url,
        {{"Accept", "application/json"}, {"Authorization", "Bearer " + trimmedKey.toUtf8()}},
        [record, done, environment, domain](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(ProviderRoutines::failed(record, result.error->message));
                return;
            }
            // The rating sits in an object of the same name, hence the repeated key. A missing
            // level reads as an empty object and ends in the "No domain rating" error.
            const QJsonValue rating = result.value->toObject()
                                          .value(QLatin1String("domain_rating"))
                                          .toObject()
                                          .value(QLatin1String("domain_rating"));
            const auto value = JsonNumbers::number(rating);
            if (!value) {
                done(ProviderRoutines::failed(record, QStringLiteral("No domain rating in response")));
                return;
            }
            // Rounded to a whole number: 72.4 becomes "DR 72".
            done(ProviderRoutines::succeeded(record, domain,
                {{QStringLiteral("link"), QString::asprintf("DR %.0f", *value)}}, environment.clock.now()));
        });
}
