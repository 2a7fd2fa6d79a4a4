#include "Features/Integrations/TrustMRRService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Ui/Framing/StatFraming.h"

#include <QJsonObject>

void TrustMRRService::fetch(const QString& key, const QString& input, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("trustmrr"));
    const QString slug = input.trimmed();
    if (slug.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Add a startup slug (from https://trustmrr.com).")));
        return;
    }
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::trustmrr,
        QStringLiteral("v1/startups/") + ProviderRoutines::encode(slug));
    const auto environment = m_environment;
    ProviderRoutines::json(m_environment.endpoints, url, {{"Authorization", "Bearer " + key.toUtf8()}},
        [record, done, environment, slug](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(ProviderRoutines::failed(record, result.error->message));
                return;
            }
            const QJsonValue dataValue = result.value->toObject().value(QLatin1String("data"));
            if (!dataValue.isObject()) {
                done(ProviderRoutines::failed(record, QStringLiteral("Unexpected response from TrustMRR.")));
                return;
            }
            const QJsonObject data = dataValue.toObject();
            const QString headline
                = data.value(QLatin1String("name")).isString() ? data.value(QLatin1String("name")).toString() : slug;
            const QJsonObject revenue = data.value(QLatin1String("revenue")).toObject();
            const auto member = [](const QJsonObject& object, const char* name) -> std::optional<QJsonValue> {
                if (!object.contains(QLatin1String(name)))
                    return std::nullopt;
                return object.value(QLatin1String(name));
            };
            const FramingSettings framing = environment.framing();
            const QString usd = QStringLiteral("usd");
            QList<SimpleIntegrationStats::Chip> chips;
            if (const auto mrr = ProviderRoutines::usdToCents(member(revenue, "mrr")))
                chips.append(
                    {QStringLiteral("repeat"), StatFraming::money(*mrr, usd, framing) + QStringLiteral(" MRR")});
            if (const auto total = ProviderRoutines::usdToCents(member(revenue, "total")))
                chips.append({QStringLiteral("banknote"),
                    StatFraming::money(*total, usd, framing) + QStringLiteral(" all-time")});
            const auto customers = ProviderRoutines::intFromJSON(member(data, "customers"));
            const auto subscriptions = ProviderRoutines::intFromJSON(member(data, "activeSubscriptions"));
            if (customers && *customers >= 1)
                chips.append({QStringLiteral("person.2"),
                    StatFraming::count(*customers, framing) + QStringLiteral(" customers")});
            else if (subscriptions && *subscriptions >= 1)
                chips.append({QStringLiteral("person.2"),
                    StatFraming::count(*subscriptions, framing) + QStringLiteral(" active subs")});
            if (const auto rank = ProviderRoutines::intFromJSON(member(data, "rank")))
                chips.append({QStringLiteral("rosette"), QStringLiteral("Rank #") + QString::number(*rank)});
            else if (chips.isEmpty())
                chips.append({QStringLiteral("building.2"), QStringLiteral("Connected \u00B7 ") + headline});
            done(ProviderRoutines::succeeded(record, headline, chips, environment.clock.now()));
        });
}
