/*
 * Requests Polar's metrics from the first of the month up to now and turns the last item returned
 * into chips. An empty token is answered at once with a failure. Later outcomes start from the
 * same fresh record, and StatFraming words the amounts and counts with the framing settings read
 * when the answer arrives.
 */
#include "Features/Integrations/PolarService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Ui/Framing/StatFraming.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

void PolarService::fetch(const QString& token, Done done) const
{
    const SimpleIntegrationStats record = ProviderRoutines::fresh(QStringLiteral("polar"));
    if (token.isEmpty()) {
        done(ProviderRoutines::failed(record, QStringLiteral("Add a Polar access token.")));
        return;
    }
    const QDateTime now = m_environment.clock.now();
    // Built in the clock's own time zone so that both ends of the range are dates of the same
    // calendar: on 17 May it is 1 May at 00:00.
    const QDateTime monthStart(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0), now.timeZone());
    const QUrl url
        = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::polar, QStringLiteral("v1/metrics/"),
            {{"start_date", ProviderRoutines::isoDate(monthStart)}, {"end_date", ProviderRoutines::isoDate(now)},
                {"interval", "month"}});
    const auto environment = m_environment;
    ProviderRoutines::json(m_environment.endpoints, url, {{"Authorization", "Bearer " + token.toUtf8()}},
        [record, done, environment](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(ProviderRoutines::failed(record, result.error->message));
                return;
            }
            // An answer of another shape turns into an empty array here, so the check below covers
            // it as well.
            const QJsonArray items = result.value->toObject().value(QLatin1String("items")).toArray();
            if (items.isEmpty() || !items.last().isObject()) {
                done(ProviderRoutines::failed(record, QStringLiteral("No metrics returned")));
                return;
            }
            const QJsonObject item = items.last().toObject();
            // An absent key gives no value, which leaves its chip out instead of showing a zero.
            const auto read = [&item](const char* key) -> std::optional<qint64> {
                if (!item.contains(QLatin1String(key)))
                    return std::nullopt;
                return ProviderRoutines::intFromJSON(item.value(QLatin1String(key)));
            };
            const FramingSettings framing = environment.framing();
            const QString usd = QStringLiteral("usd");
            QList<SimpleIntegrationStats::Chip> chips;
            if (const auto mrr = read("mrr"); mrr && *mrr >= 1)
                chips.append(
                    {QStringLiteral("repeat"), StatFraming::money(*mrr, usd, framing) + QStringLiteral(" MRR")});
            // Unlike the other three figures, revenue has no lower bound: a month with 0 still
            // gets its chip.
            if (const auto revenue = read("revenue"))
                chips.append({QStringLiteral("banknote"),
                    StatFraming::money(*revenue, usd, framing) + QStringLiteral(" this month")});
            if (const auto subs = read("active_subscriptions"); subs && *subs >= 1)
                chips.append(
                    {QStringLiteral("person.2"), StatFraming::count(*subs, framing) + QStringLiteral(" active subs")});
            // "Connected" stands in when no chip at all was made. As a revenue of 0 already adds
            // one, this takes a missing revenue together with the other figures missing or below
            // 1.
            if (const auto orders = read("orders"); orders && *orders >= 1)
                chips.append(
                    {QStringLiteral("creditcard"), StatFraming::count(*orders, framing) + QStringLiteral(" orders")});
            else if (chips.isEmpty())
                chips.append({QStringLiteral("checkmark.circle"), QStringLiteral("Connected")});
            done(ProviderRoutines::succeeded(record, QStringLiteral("Polar"), chips, environment.clock.now()));
        });
}
