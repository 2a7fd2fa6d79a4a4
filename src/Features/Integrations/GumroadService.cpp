/*
 * Asks the sales endpoint for sales, with today's date as the filter, and condenses the reply into
 * one record with a money line and a count line. The outcome reaches the caller through done: at
 * once for a blank token, otherwise from the JSON callback, with failures carried in the record
 * itself.
 */
#include "Features/Integrations/GumroadService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Ui/Framing/StatFraming.h"

#include <QJsonArray>
#include <QJsonObject>

void GumroadService::fetch(const QString& token, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("gumroad"));
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Add a Gumroad access token.")));
        return;
    }
    const QString today = ProviderRoutines::isoDate(m_environment.clock.now());
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::gumroad,
        QStringLiteral("v2/sales"), {{"access_token", trimmed}, {"after", today}});
    // The callback captures this copy instead of the service, so it can still run after the
    // service is gone.
    const auto environment = m_environment;
    ProviderRoutines::json(
        m_environment.endpoints, url, {},
        [record, done, environment](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(ProviderRoutines::failed(record, result.error->message));
                return;
            }
            const QJsonObject answer = result.value->toObject();
            const QJsonValue success = answer.value(QLatin1String("success"));
            // A reply that isn't an object also ends here, because toObject() then gives an empty
            // object without a success value.
            if (!success.isBool() || !success.toBool()) {
                done(ProviderRoutines::failed(record, QStringLiteral("Invalid Gumroad token")));
                return;
            }
            qint64 total = 0;
            qint64 count = 0;
            for (const QJsonValue& sale : answer.value(QLatin1String("sales")).toArray()) {
                if (!sale.isObject())
                    continue;
                ++count;
                // A sale whose price can't be read still counts but adds nothing: one price of 500
                // and one unreadable price give 2 sales and a total of 500.
                total += ProviderRoutines::exactInt(sale.toObject().value(QLatin1String("price"))).value_or(0);
            }
            const FramingSettings framing = environment.framing();
            done(ProviderRoutines::succeeded(record, QStringLiteral("Gumroad"),
                {{QStringLiteral("banknote"),
                     StatFraming::money(total, QStringLiteral("usd"), framing) + QStringLiteral(" today")},
                    {QStringLiteral("creditcard"), QString::number(count) + QStringLiteral(" sales today")}},
                environment.clock.now()));
        },
        true);
}
