/*
 * Answers with one event for today's local date. An event already held for that day is returned at
 * once; otherwise the day's list is requested, one entry is chosen, and it is stored with its date
 * before done runs.
 */
#include "Features/Integrations/OnThisDayService.h"

#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonArray>
#include <QJsonObject>

void OnThisDayService::fetch(Done done)
{
    const QDate today = m_environment.clock.now().toLocalTime().date();
    if (m_cached && m_lastFetchDay == today) {
        done(m_cached);
        return;
    }
    const QString path = QStringLiteral("%1/%2/events.json").arg(today.month()).arg(today.day());
    const QUrl url = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::onThisDay, path);
    const int dayOfYear = today.dayOfYear();
    // The service lives for the whole run, as long as every fetch it starts.
    ProviderRoutines::json(
        m_environment.endpoints, url, {}, [this, done, today, dayOfYear](const ProviderHTTP::Result& result) {
            const QJsonArray events
                = result.ok() ? result.value->toObject().value(QLatin1String("events")).toArray() : QJsonArray();
            // A failure leaves m_lastFetchDay alone, so the next call asks again.
            if (events.isEmpty()) {
                done(m_cached);
                return;
            }
            // On 1 February, day 32, a list of 30 events gives index 2; the remainder keeps the
            // index inside the list.
            const QJsonObject event = events.at(dayOfYear % events.size()).toObject();
            const QJsonValue year = event.value(QLatin1String("year"));
            const QJsonValue description = event.value(QLatin1String("description"));
            if (!year.isString() || !description.isString()) {
                done(m_cached);
                return;
            }
            m_cached = OnThisDayInfo {year.toString(), description.toString()};
            // The day the request was made for, even if the answer comes after midnight.
            m_lastFetchDay = today;
            done(m_cached);
        });
}
