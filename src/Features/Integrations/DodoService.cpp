/*
 * Walks an account's active subscriptions and then its succeeded payments, adds the amounts up by
 * currency, and turns the sums into one revenue record. fetch() fills a shared Fetch and starts
 * page(), which requests one page at a time and calls itself for the next; after the last payments
 * page finish() converts the sums. The callbacks share that one Fetch, so the sums carry over from
 * answer to answer. A failed page ends the walk with an error record.
 */
#include "Features/Integrations/DodoService.h"

#include "Core/JsonFields.h"
#include "Features/Integrations/ChartMogulService.h"
#include "Features/Integrations/CurrencyUnits.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonArray>
#include <QJsonObject>

// State of one walk, kept alive by the callbacks that hold it. Both hashes are keyed by the
// currency text of the answer, with amounts in that currency's minor units. The customers are a
// set, so three payments by one customer count as one.
struct DodoService::Fetch {
    ProviderEnvironment environment;
    RevenueStats record;
    ProviderRoutines::Headers headers;
    QString brand;
    QHash<QString, qint64> mrr;
    QHash<QString, qint64> revenue;
    QSet<QString> customers;
    Done done;
};

namespace {

// The id on the payment itself wins over the one inside its customer object. With neither present
// as a string the payment still adds revenue, but no customer.
std::optional<QString> customerID(const QJsonObject& payment)
{
    const QJsonValue direct = payment.value(QLatin1String("customer_id"));
    if (direct.isString())
        return direct.toString();
    const QJsonValue nested = payment.value(QLatin1String("customer")).toObject().value(QLatin1String("customer_id"));
    if (nested.isString())
        return nested.toString();
    return std::nullopt;
}

} // namespace

qint64 DodoService::usdCents(const QHash<QString, qint64>& amounts, const QHash<QString, double>& rates)
{
    qint64 total = 0;
    const QString usd = QStringLiteral("USD");
    for (auto it = amounts.begin(); it != amounts.end(); ++it) {
        // Dollar amounts need no rate, so they count even when the rate table is empty.
        if (it.key() == usd) {
            total += it.value();
            continue;
        }
        if (const auto converted = CurrencyUnits::convert(it.value(), it.key(), usd, rates.value(it.key(), 0)))
            total += *converted;
    }
    return total;
}

void DodoService::page(const std::shared_ptr<Fetch>& fetch, List list, int number)
{
    const ProviderEnvironment& environment = fetch->environment;
    const bool subscriptions = list == List::subscriptions;
    QList<std::pair<QString, QString>> query {
        {QStringLiteral("status"), subscriptions ? QStringLiteral("active") : QStringLiteral("succeeded")},
        {QStringLiteral("page_size"), QStringLiteral("100")}, {QStringLiteral("page_number"), QString::number(number)}};
    if (!fetch->brand.isEmpty())
        query.append({QStringLiteral("brand_id"), fetch->brand});
    const QUrl url = ProviderRoutines::address(environment.endpoints, ServiceEndpoints::dodo,
        subscriptions ? QStringLiteral("subscriptions") : QStringLiteral("payments"), query);
    ProviderRoutines::json(environment.endpoints, url, fetch->headers,
        [fetch, list, number, subscriptions](const ProviderHTTP::Result& result) {
            if (!result.ok()) {
                // What was gathered before the failure is dropped.
                RevenueStats failed = ChartMogulService::blank(QStringLiteral("dodo"), QStringLiteral("Dodo Payments"));
                // blank() builds a new record, so the id given out at the start of the walk is
                // carried over by hand.
                failed.id = fetch->record.id;
                failed.error = result.error->message;
                fetch->done(failed);
                return;
            }
            const QJsonValue items = result.value->toObject().value(QLatin1String("items"));
            bool full = false;
            if (items.isArray()) {
                const QJsonArray array = items.toArray();
                full = array.size() >= 100;
                for (const QJsonValue& value : array) {
                    const QJsonObject item = value.toObject();
                    // An item without a currency is counted as dollars.
                    const QString currency = JsonFields::textAt(item, "currency").value_or(QStringLiteral("USD"));
                    if (subscriptions) {
                        // Missing fields fall back to an amount of 0 and a billing period of one
                        // month.
                        const qint64 amount
                            = ProviderRoutines::exactInt(item.value(QLatin1String("recurring_pre_tax_amount")))
                                  .value_or(0);
                        const QString unit
                            = JsonFields::textAt(item, "payment_frequency_interval").value_or(QStringLiteral("Month"));
                        const qint64 count
                            = ProviderRoutines::exactInt(item.value(QLatin1String("payment_frequency_count")))
                                  .value_or(1);
                        // The first use of a currency creates its entry at 0. Even a zero amount
                        // leaves a key behind, and a single key other than USD makes finish() ask
                        // for rates.
                        fetch->mrr[currency] += ProviderHTTP::monthlyCents(amount, unit, count);
                    } else {
                        fetch->revenue[currency]
                            += ProviderRoutines::exactInt(item.value(QLatin1String("total_amount"))).value_or(0);
                        if (const auto customer = customerID(item))
                            fetch->customers.insert(*customer);
                    }
                }
            }
            // Pages count from 0, and a full page means there may be another. With 230
            // subscriptions, pages 0 and 1 are full, page 2 brings 30, and the walk moves on to
            // payments at page 0. With maxPages at 5 the last page read is number 4, so the sums
            // cover at most 500 items of each list when pages hold 100.
            if (full && number < maxPages - 1)
                page(fetch, list, number + 1);
            else if (subscriptions)
                page(fetch, List::payments, 0);
            else
                finish(fetch);
        });
}

void DodoService::finish(const std::shared_ptr<Fetch>& fetch)
{
    const ProviderEnvironment& environment = fetch->environment;
    // Shared by the path with rates and the one without. The yearly figure is derived from the
    // converted monthly one: 2500 cents a month give 30000 a year.
    const auto complete = [fetch](const QHash<QString, double>& rates) {
        const qint64 mrr = usdCents(fetch->mrr, rates);
        fetch->record.mrrCents = mrr;
        fetch->record.arrCents = mrr * 12;
        fetch->record.totalRevenueCents = usdCents(fetch->revenue, rates);
        fetch->record.paidCustomers = fetch->customers.size();
        fetch->record.updated = fetch->environment.clock.now();
        fetch->done(fetch->record);
    };
    // Stays true when both hashes are empty, so an account without amounts finishes without a rate
    // request.
    bool onlyDollars = true;
    for (const auto* amounts : {&fetch->mrr, &fetch->revenue}) {
        for (auto it = amounts->begin(); it != amounts->end(); ++it)
            onlyDollars = onlyDollars && it.key() == QLatin1String("USD");
    }
    if (onlyDollars) {
        complete({});
        return;
    }
    const QUrl url = ProviderRoutines::address(
        environment.endpoints, ServiceEndpoints::exchangeRates, QStringLiteral("latest/USD"));
    ProviderRoutines::json(environment.endpoints, url, {}, [complete](const ProviderHTTP::Result& result) {
        QHash<QString, double> rates;
        // A failed request or an answer without a rates object leaves the table empty. The record
        // is still delivered then, with the dollar amounts alone.
        const QJsonValue table = result.ok() ? result.value->toObject().value(QLatin1String("rates")) : QJsonValue();
        const QJsonObject object = table.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.value().isDouble())
                rates.insert(it.key(), it.value().toDouble());
        }
        complete(rates);
    });
}

void DodoService::fetch(const QString& key, const QString& brandID, Done done) const
{
    auto fetch = std::make_shared<Fetch>(Fetch {m_environment, {}, {}, {}, {}, {}, {}, {}});
    fetch->record = ChartMogulService::blank(QStringLiteral("dodo"), QStringLiteral("Dodo Payments"));
    fetch->headers = {{"Authorization", "Bearer " + key.toUtf8()}};
    // A brand made of spaces becomes empty here, and page() then leaves the brand filter out.
    fetch->brand = brandID.trimmed();
    fetch->done = std::move(done);
    page(fetch, List::subscriptions, 0);
}
