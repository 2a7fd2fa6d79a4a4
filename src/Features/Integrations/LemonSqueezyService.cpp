/*
 * Builds one revenue record from a chain of requests, each started from the callback of the one
 * before: stores, active count, trial count, then the pages of active subscriptions with a price
 * lookup for each. A shared Fetch carries the record, headers and running sum through the chain. A
 * failed store, count or page request ends it with an error, while a failed price lookup only
 * leaves that subscription out of the sum. The price cache belongs to the service and is shared by
 * its fetches.
 */
#include "Features/Integrations/LemonSqueezyService.h"

#include "Features/Integrations/ChartMogulService.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonArray>
#include <QJsonObject>

// State of a single run, kept alive by the callbacks that capture it, so overlapping fetches never
// mix their sums.
struct LemonSqueezyService::Fetch {
    RevenueStats record;
    ProviderRoutines::Headers headers;
    qint64 mrr = 0;
    Done done;

    // Hands over the record with whatever earlier steps had filled in. Callers return right after
    // it, so `done` runs once.
    void fail(const QString& message)
    {
        record.error = message;
        done(record);
    }
};

QUrl LemonSqueezyService::url(const QString& path) const
{
    return ProviderRoutines::address(
        m_environment.endpoints, ServiceEndpoints::lemonsqueezy, QStringLiteral("v1/") + path);
}

void LemonSqueezyService::count(const std::shared_ptr<Fetch>& fetch, const QString& status,
    std::function<void(std::optional<qint64>, const QString& error)> done) const
{
    // One item per page is enough, because only the total in the reply's metadata is read.
    const QUrl address = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::lemonsqueezy,
        QStringLiteral("v1/subscriptions"), {{"filter[status]", status}, {"page[size]", "1"}});
    ProviderRoutines::json(
        m_environment.endpoints, address, fetch->headers, [done](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                done(std::nullopt, result.error->message);
                return;
            }
            const QJsonValue total = result.value->toObject()
                                         .value(QLatin1String("meta"))
                                         .toObject()
                                         .value(QLatin1String("page"))
                                         .toObject()
                                         .value(QLatin1String("total"));
            // A reply without a whole-number total counts as 0 and the chain goes on; only a
            // failed request yields no count.
            done(ProviderRoutines::exactInt(total).value_or(0), QString());
        });
}

void LemonSqueezyService::price(
    const std::shared_ptr<Fetch>& fetch, qint64 id, std::function<void(const std::optional<Price>&)> done)
{
    const QString key = QString::number(id);
    if (const auto it = m_priceCache.constFind(key); it != m_priceCache.constEnd()) {
        // Runs the callback before price() returns. The hit is copied into a temporary optional,
        // so the callback may add to the cache without disturbing it.
        done(*it);
        return;
    }
    ProviderRoutines::json(m_environment.endpoints, url(QStringLiteral("prices/") + key), fetch->headers,
        [this, key, done](const ProviderHTTP::Result& result) {
            const QJsonValue attributesValue = result.ok()
                ? result.value->toObject().value(QLatin1String("data")).toObject().value(QLatin1String("attributes"))
                : QJsonValue();
            // Nothing is cached here, so the next subscription with this price asks again.
            if (!attributesValue.isObject()) {
                done(std::nullopt);
                return;
            }
            const QJsonObject attributes = attributesValue.toObject();
            Price price;
            const QJsonValue unitPrice = attributes.value(QLatin1String("unit_price"));
            // The amount is accepted as text or as a number; an unreadable one becomes 0 and is
            // cached as such.
            if (unitPrice.isString())
                price.cents = ProviderRoutines::parseInteger(unitPrice.toString()).value_or(0);
            else
                price.cents = ProviderRoutines::exactInt(unitPrice).value_or(0);
            const QJsonValue unit = attributes.value(QLatin1String("renewal_interval_unit"));
            price.unit = unit.isString() ? unit.toString() : QStringLiteral("month");
            price.count
                = ProviderRoutines::exactInt(attributes.value(QLatin1String("renewal_interval_quantity"))).value_or(1);
            // Stored before the callback, which moves on to the next subscription and may need
            // this same price at once.
            m_priceCache.insert(key, price);
            done(price);
        });
}

void LemonSqueezyService::page(const std::shared_ptr<Fetch>& fetch, int number)
{
    const QUrl address = ProviderRoutines::address(m_environment.endpoints, ServiceEndpoints::lemonsqueezy,
        QStringLiteral("v1/subscriptions"),
        {{"filter[status]", "active"}, {"page[size]", "100"}, {"page[number]", QString::number(number)}});
    ProviderRoutines::json(
        m_environment.endpoints, address, fetch->headers, [this, fetch, number](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                fetch->fail(result.error->message);
                return;
            }
            const QJsonValue data = result.value->toObject().value(QLatin1String("data"));
            if (!data.isArray()) {
                // Without a list the run still ends normally, with the sum of the pages read so
                // far.
                subscription(fetch, {}, number, false);
                return;
            }
            const QJsonArray list = data.toArray();
            // A full page hints at another: 100 entries lead to a further request, 99 do not. With
            // exactly 100 in total, the second page is simply empty.
            subscription(fetch, QList<QJsonValue>(list.begin(), list.end()), number, list.size() >= 100);
        });
}

// Works through a page one subscription at a time. Each price callback calls this again with the
// entries that remain, and once none are left the next page is requested or the record is
// finished. Cached prices make these calls nest instead of returning to the event loop in between.
void LemonSqueezyService::subscription(
    const std::shared_ptr<Fetch>& fetch, QList<QJsonValue> rest, int number, bool full)
{
    while (!rest.isEmpty()) {
        const QJsonObject item = rest.takeFirst()
                                     .toObject()
                                     .value(QLatin1String("attributes"))
                                     .toObject()
                                     .value(QLatin1String("first_subscription_item"))
                                     .toObject();
        const auto priceId = ProviderRoutines::exactInt(item.value(QLatin1String("price_id")));
        // An entry without a usable price id adds nothing, and the loop takes the next one.
        if (!priceId)
            continue;
        const qint64 quantity = ProviderRoutines::exactInt(item.value(QLatin1String("quantity"))).value_or(1);
        price(fetch, *priceId, [this, fetch, rest, number, full, quantity](const std::optional<Price>& price) {
            // The quantity is applied before the conversion to a month: 3 units at 500 cents go in
            // as 1500, together with the price's own interval.
            if (price)
                fetch->mrr += ProviderHTTP::monthlyCents(price->cents * quantity, price->unit, price->count);
            subscription(fetch, rest, number, full);
        });
        // The callback carries on with its own copy of the remaining entries; looping on here
        // would count them twice.
        return;
    }
    // With 100 entries a page and maxPages at 3, the sum covers at most 300 subscriptions, whereas
    // the active count comes from the service's own total.
    if (full && number < maxPages) {
        page(fetch, number + 1);
        return;
    }
    fetch->record.mrrCents = fetch->mrr;
    // A monthly sum of 1500 cents gives 18000 for the year.
    fetch->record.arrCents = fetch->mrr * 12;
    fetch->record.updated = m_environment.clock.now();
    fetch->done(fetch->record);
}

void LemonSqueezyService::fetch(const QString& key, Done done)
{
    auto fetch = std::make_shared<Fetch>();
    fetch->record = ChartMogulService::blank(QStringLiteral("lemonsqueezy"), QStringLiteral("Lemon Squeezy"));
    fetch->headers = {{"Authorization", "Bearer " + key.toUtf8()}, {"Accept", "application/vnd.api+json"}};
    fetch->done = std::move(done);
    // The callbacks keep the Fetch alive but hold the service by a bare pointer, so they do not
    // extend its life.
    ProviderRoutines::json(m_environment.endpoints, url(QStringLiteral("stores")), fetch->headers,
        [this, fetch](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                fetch->fail(result.error->message);
                return;
            }
            const QJsonArray stores = result.value->toObject().value(QLatin1String("data")).toArray();
            // Only the first store is used. With none, revenue and currency stay as the blank
            // record has them.
            if (!stores.isEmpty() && stores.first().isObject()) {
                const QJsonObject attributes = stores.first().toObject().value(QLatin1String("attributes")).toObject();
                fetch->record.totalRevenueCents
                    = ProviderRoutines::exactInt(attributes.value(QLatin1String("total_revenue")));
                const QJsonValue currency = attributes.value(QLatin1String("currency"));
                fetch->record.currency = currency.isString() ? currency.toString() : QStringLiteral("USD");
            }
            count(fetch, QStringLiteral("active"), [this, fetch](std::optional<qint64> active, const QString& error) {
                if (!active) {
                    fetch->fail(error);
                    return;
                }
                fetch->record.paidCustomers = active;
                count(fetch, QStringLiteral("on_trial"),
                    [this, fetch](std::optional<qint64> trial, const QString& trialError) {
                        if (!trial) {
                            fetch->fail(trialError);
                            return;
                        }
                        fetch->record.trialUsers = trial;
                        page(fetch, 1);
                    });
            });
        });
}
