/*
 * Asks Plausible for one site's figures of the day and hands done a single record. The id,
 * provider name and site are set before the request, so failed records carry them too; a failure
 * sets the error and returns before the counts and time are written.
 */
#include "Features/Integrations/PlausibleService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonObject>
#include <QUuid>

void PlausibleService::fetch(const QString& key, const QString& site, Done done) const
{
    AnalyticsStats record;
    record.id = QUuid::createUuid();
    record.providerName = QStringLiteral("Plausible");
    record.site = site;
    // The site goes in as one query value, so a "&" in it adds no parameter.
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::plausible,
        QStringLiteral("v1/stats/aggregate"),
        {{"site_id", site}, {"period", "day"}, {"metrics", "visitors,pageviews"}});
    const auto environment = m_environment;
    // The handler is mutable because it completes its own copy of the record.
    ProviderRoutines::json(m_environment.endpoints, url, {{"Authorization", "Bearer " + key.toUtf8()}},
        [record, done, environment](const ProviderHTTP::Result& result) mutable {
            if (!result.ok()) {
                record.error = result.error->message;
                done(record);
                return;
            }
            const QJsonValue results = result.value->toObject().value(QLatin1String("results"));
            if (!results.isObject()) {
                record.error = QStringLiteral("Unexpected response");
                done(record);
                return;
            }
            // An entry such as {"visitors": {"value": 12}} passes 12 to exactInt(). An entry that
            // is missing or not an object gives no value, and the other metric is still kept.
            const auto metric = [&results](const char* name) {
                const QJsonValue entry = results.toObject().value(QLatin1String(name));
                return entry.isObject() ? ProviderRoutines::exactInt(entry.toObject().value(QLatin1String("value")))
                                        : std::nullopt;
            };
            record.visitorsToday = metric("visitors");
            record.pageviewsToday = metric("pageviews");
            record.updated = environment.clock.now();
            done(record);
        });
}
