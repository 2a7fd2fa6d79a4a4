/*
 * Fetches ChartMogul's metrics for the last 30 days and keeps the newest entry. The record is made
 * before the request, moves into the reply handler and is completed there, either with figures and
 * an update time or with an error. It reaches done once in each case.
 */
#include "Features/Integrations/ChartMogulService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

// Every call creates a new random id, so two records for the same provider never share one. The
// currency starts as US dollars.
RevenueStats ChartMogulService::blank(const QString& provider, const QString& providerName)
{
    RevenueStats record;
    record.id = QUuid::createUuid();
    record.provider = provider;
    record.providerName = providerName;
    record.currency = QStringLiteral("USD");
    return record;
}

void ChartMogulService::fetch(const QString& key, Done done) const
{
    RevenueStats record = blank(QStringLiteral("chartmogul"), QStringLiteral("ChartMogul"));
    const QDateTime now = m_environment.clock.now();
    // 2592000 seconds are 30 days of 86400 seconds, counted back from the same instant that gives
    // the end date.
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::chartmogul,
        QStringLiteral("v1/metrics/all"),
        {{"start-date", ProviderRoutines::isoDate(now.addSecs(-2592000))},
            {"end-date", ProviderRoutines::isoDate(now)}});
    // Basic authentication encodes "user:password"; the key is the user and the password stays
    // empty, but the colon is still required.
    const QByteArray credentials = (key + QLatin1Char(':')).toUtf8().toBase64();
    const auto environment = m_environment;
    ProviderRoutines::json(m_environment.endpoints, url, {{"Authorization", "Basic " + credentials}},
        [record, done, environment](const ProviderHTTP::Result& result) mutable {
            if (!result.ok()) {
                record.error = result.error->message;
                done(record);
                return;
            }
            const QJsonArray entries = result.value->toObject().value(QLatin1String("entries")).toArray();
            if (entries.isEmpty() || !entries.last().isObject()) {
                record.error = QStringLiteral("No metrics returned");
                done(record);
                return;
            }
            // Takes the last entry as the current one, which relies on the entries being in date
            // order.
            const QJsonObject last = entries.last().toObject();
            record.mrrCents = ProviderRoutines::exactInt(last.value(QLatin1String("mrr")));
            record.arrCents = ProviderRoutines::exactInt(last.value(QLatin1String("arr")));
            record.paidCustomers = ProviderRoutines::exactInt(last.value(QLatin1String("customers")));
            record.updated = environment.clock.now();
            done(record);
        });
}
