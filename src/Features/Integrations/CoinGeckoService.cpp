/*
 * Looks up one coin's dollar price and daily change. The trimmed, lower-case id is used for the
 * request, to find the entry in the reply and, capitalised, as the title. An empty id is refused
 * before any request, and each path calls done once.
 */
#include "Features/Integrations/CoinGeckoService.h"

#include "Core/JsonNumbers.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonObject>

void CoinGeckoService::fetch(const QString& coinId, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("coingecko"));
    const QString id = coinId.trimmed().toLower();
    if (id.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Enter a coin id (e.g. bitcoin, ethereum).")));
        return;
    }
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::coingecko,
        QStringLiteral("v3/simple/price"), {{"ids", id}, {"vs_currencies", "usd"}, {"include_24hr_change", "true"}});
    const auto environment = m_environment;
    ProviderRoutines::json(
        m_environment.endpoints, url, {}, [record, done, environment, id](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(ProviderRoutines::failed(record, result.error->message));
                return;
            }
            const QJsonValue entry = result.value->toObject().value(id);
            const auto price = JsonNumbers::number(entry.toObject().value(QLatin1String("usd")));
            // An id without an entry in the reply, or an entry without a numeric price, is
            // reported as not found.
            if (!entry.isObject() || !price) {
                done(ProviderRoutines::failed(record, QStringLiteral("Coin not found")));
                return;
            }
            QList<SimpleIntegrationStats::Chip> chips {
                {QStringLiteral("bitcoinsign.circle"), QString::asprintf("$%.2f", *price)}};
            // The change is optional: without it the record still succeeds with the price alone.
            // Only the plus sign is added by hand, since a negative number prints its own: 2.34
            // gives "+2.3% today" and -1.26 gives "-1.3% today".
            if (const auto change = JsonNumbers::number(entry.toObject().value(QLatin1String("usd_24h_change")))) {
                chips.append({QStringLiteral("chart.line.uptrend.xyaxis"),
                    QString::asprintf("%s%.1f%% today", *change >= 0 ? "+" : "", *change)});
            }
            done(
                ProviderRoutines::succeeded(record, ProviderRoutines::capitalized(id), chips, environment.clock.now()));
        });
}
