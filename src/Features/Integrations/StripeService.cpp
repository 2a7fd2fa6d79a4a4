/*
 * Collects one account's figures by a chain of requests, each started from the reply to the one
 * before: balance, exchange rates, account settings, then the paged lists of transactions,
 * customers and active subscriptions. The order matters, because the balance gives the currency
 * the rates are based on, the account gives the time zone that bounds the day, and the rates must
 * be stored before subscriptions are added up. A shared Fetch record carries the settings and the
 * growing totals through the callbacks. The caller's callback runs once, either at the first
 * failed balance or list request or after the last list.
 */
#include "Features/Integrations/StripeService.h"

#include "Core/JsonNumbers.h"
#include "Features/Integrations/CurrencyUnits.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUuid>
#include <cmath>

struct StripeService::Fetch {
    ProviderEnvironment environment;
    QString key;
    StripeStats stats;
    // Set from the balance reply; the rates request and the conversion of subscription prices both
    // depend on it.
    QString accountCurrency;
    // Looked up by upper-case currency code; stays empty when the rates could not be read.
    QHash<QString, double> rates;
    Done done;
};

namespace {

qint64 roundedHalfAway(double value)
{
    const double rounded = std::round(value);
    // Casting a double outside the integer's range is undefined behaviour, so such values are
    // clamped first. The upper bound is exclusive because it equals 2^63, one more than the
    // largest qint64. The negated form also catches NaN, which ends up as the maximum.
    if (!(rounded >= -9.2233720368547758e18 && rounded < 9.2233720368547758e18))
        return rounded < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return qint64(rounded);
}

qint64 intOr(const QJsonValue& value, qint64 fallback)
{
    return ProviderRoutines::exactInt(value).value_or(fallback);
}

} // namespace

// Spreads one billing amount over the months it pays for. With a count of 1, 12000 a year gives
// 1000, 1000 a week gives 4333 (4333.33 rounded) and 100 a day gives 3042 (3041.67 rounded).
qint64 StripeService::monthlyCents(qint64 amount, const QJsonObject& recurrence)
{
    const QJsonValue intervalValue = recurrence.value(QLatin1String("interval"));
    const QString interval = intervalValue.isString() ? intervalValue.toString() : QStringLiteral("month");
    // A missing count means 1, and a zero or negative one is raised to 1, which keeps the
    // divisions below from dividing by zero.
    const qint64 count = std::max<qint64>(1, intOr(recurrence.value(QLatin1String("interval_count")), 1));
    const double value = double(amount);
    if (interval == QLatin1String("year"))
        return roundedHalfAway(value / (double(count) * 12.0));
    if (interval == QLatin1String("week"))
        return roundedHalfAway(value * (52.0 / 12.0) / double(count));
    if (interval == QLatin1String("day"))
        return roundedHalfAway(value * (365.0 / 12.0) / double(count));
    // Reached for months and also for an interval name not handled above. 3000 every 3 months
    // gives 1000.
    return roundedHalfAway(value / double(count));
}

// Reduces an amount by the discount's coupon. A percentage wins over a fixed sum when both are
// present: 20 percent off 5000 gives 4000.
qint64 StripeService::applyDiscount(qint64 amount, const std::optional<QJsonObject>& discount)
{
    if (!discount || !discount->value(QLatin1String("coupon")).isObject())
        return amount;
    const QJsonObject coupon = discount->value(QLatin1String("coupon")).toObject();
    if (const auto percent = JsonNumbers::number(coupon.value(QLatin1String("percent_off"))))
        return roundedHalfAway((1.0 - *percent / 100.0) * double(amount));
    // A fixed sum larger than the amount brings it to 0, not below: 700 off 500 gives 0.
    if (const auto off = ProviderRoutines::exactInt(coupon.value(QLatin1String("amount_off"))))
        return std::max<qint64>(0, amount - *off);
    return amount;
}

// Sends one authorized request and reports through done, with an object on success or no object
// and an error text otherwise. Each branch of the reply handler calls done once and returns.
void StripeService::get(const std::shared_ptr<Fetch>& fetch, const QString& path,
    const QList<std::pair<QString, QString>>& query,
    std::function<void(const std::optional<QJsonObject>&, const QString& error)> done)
{
    const ProviderEnvironment& environment = fetch->environment;
    const QString& key = fetch->key;
    ProviderHTTP::Request request;
    request.url = ProviderRoutines::address(
        environment.endpoints, ServiceEndpoints::stripe, QStringLiteral("v1/") + path, query);
    request.headers = {{"Authorization", "Bearer " + key.toUtf8()}};
    request.acceptJson = false;
    request.keyed = true;
    // This points into the shared Fetch. The callers' done functions hold that record, so the
    // pointer stays good for as long as the reply handler is kept.
    request.endpoints = &environment.endpoints;
    ProviderHTTP::get(request, [done](const ProviderHTTP::Response& response) {
        if (response.failure) {
            done(std::nullopt, response.failure->message);
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
        // Parsed before the status is looked at because an error reply can carry a message in its
        // body. A body that is not an object gives an empty one here, so a 502 with an HTML page
        // falls through to "Stripe error 502".
        const QJsonObject object = document.object();
        if (response.status < 200 || response.status > 299) {
            const QJsonValue message = object.value(QLatin1String("error")).toObject().value(QLatin1String("message"));
            done(std::nullopt,
                message.isString() ? message.toString()
                                   : QStringLiteral("Stripe error ") + QString::number(response.status));
            return;
        }
        // A success whose body is not a JSON object (a portal's page, a
        // proxy's notice) has no figures: read as an empty object it would
        // pass for a real zero.
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            done(std::nullopt, ProviderHTTP::unreadableMessage());
            return;
        }
        done(object, QString());
    });
}

// Walks a list page by page, passing each object to each and calling finished after the last page.
// On a failed page finished is not called: the whole fetch ends there, so steps chained behind it
// never start.
void StripeService::paginate(const std::shared_ptr<Fetch>& fetch, const QString& path,
    const QList<std::pair<QString, QString>>& query, Object each, std::function<void()> finished)
{
    // The page function holds a pointer to itself so that it can ask for the next page from a
    // reply that comes later. That cycle keeps it alive between requests, and both ways out must
    // clear it or the function and the fetch it holds would leak.
    auto page = std::make_shared<std::function<void(int, QString)>>();
    *page = [fetch, path, query, each, finished, page](int number, const QString& after) {
        // A fresh copy for each page, so the caller's filters are repeated and the previous page's
        // cursor is not.
        auto parameters = query;
        parameters.append({QStringLiteral("limit"), QStringLiteral("100")});
        if (!after.isEmpty())
            parameters.append({QStringLiteral("starting_after"), after});
        get(fetch, path, parameters,
            [fetch, number, each, finished, page](const std::optional<QJsonObject>& reply, const QString& error) {
                if (!reply) {
                    // Counts cut short by a failed page would read as today's
                    // real figures: the fetch fails with the page's error.
                    *page = nullptr; // breaks the cycle of the page function and itself
                    // Totals from earlier pages stay in the stats; the error together with the
                    // cleared time marks them as not current.
                    fetch->stats.error = error;
                    fetch->stats.updated.reset();
                    fetch->done(fetch->stats);
                    return;
                }
                const QJsonArray data = reply->value(QLatin1String("data")).toArray();
                QString lastId;
                for (const QJsonValue& item : data) {
                    if (item.isObject())
                        each(item.toObject());
                }
                // The next page starts after the last entry's id. If that entry has no string id
                // there is no cursor, and the walk ends instead of asking for the first page
                // again.
                if (!data.isEmpty() && data.last().toObject().value(QLatin1String("id")).isString())
                    lastId = data.last().toObject().value(QLatin1String("id")).toString();
                const bool more = reply->value(QLatin1String("has_more")).toBool(false)
                    && reply->value(QLatin1String("has_more")).isBool();
                // Pages are numbered from 0, so with maxPages at 20 the last one requested is
                // number 19. At 100 entries a page that bounds a list at 2000 entries, after which
                // finished runs as usual.
                if (more && !lastId.isEmpty() && number + 1 < maxPages) {
                    (*page)(number + 1, lastId);
                    return;
                }
                finished();
                *page = nullptr;
            });
    };
    (*page)(0, QString());
}

// Reads the exchange rates based on the account currency. The account key is not sent with this
// request, and any failure gives an empty table, so the chain goes on either way.
void StripeService::fetchRates(
    const std::shared_ptr<Fetch>& fetch, std::function<void(const QHash<QString, double>&)> done)
{
    const ProviderEnvironment& environment = fetch->environment;
    const QString base = fetch->accountCurrency;
    ProviderHTTP::Request request;
    request.url = ProviderRoutines::address(environment.endpoints, ServiceEndpoints::exchangeRates,
        QStringLiteral("latest/") + ProviderRoutines::encode(base.toUpper()));
    request.acceptJson = false;
    ProviderHTTP::get(request, [done](const ProviderHTTP::Response& response) {
        QHash<QString, double> rates;
        // Parsing a missing or malformed body gives no rates object, so that case and a failed
        // request share one exit.
        const QJsonValue ratesValue = QJsonDocument::fromJson(response.body).object().value(QLatin1String("rates"));
        if (response.failure || !ratesValue.isObject()) {
            done({});
            return;
        }
        const QJsonObject object = ratesValue.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // One entry that is not a number discards the whole table, so a partly readable reply
            // is not used.
            if (!it.value().isDouble()) {
                done({});
                return;
            }
            rates.insert(it.key(), it.value().toDouble());
        }
        done(rates);
    });
}

// Adds one subscription to the count and its monthly value to the MRR. Each item is brought to a
// monthly amount, then to the account currency, then summed; the discount comes last.
void StripeService::addSubscription(Fetch& fetch, const QJsonObject& subscription)
{
    // Counted before the items are read, so a subscription without a usable price still counts as
    // active.
    ++fetch.stats.activeSubscriptions;
    qint64 subtotal = 0;
    const QJsonArray items
        = subscription.value(QLatin1String("items")).toObject().value(QLatin1String("data")).toArray();
    for (const QJsonValue& itemValue : items) {
        const QJsonObject item = itemValue.toObject();
        const qint64 quantity = intOr(item.value(QLatin1String("quantity")), 1);
        const QJsonObject price = item.value(QLatin1String("price")).toObject();
        const QJsonObject plan = item.value(QLatin1String("plan")).toObject();
        qint64 monthly = 0;
        QString currency = fetch.accountCurrency;
        const auto unitAmount = ProviderRoutines::exactInt(price.value(QLatin1String("unit_amount")));
        const auto planAmount = ProviderRoutines::exactInt(plan.value(QLatin1String("amount")));
        // The price is used only if it has both an exact unit amount and a recurrence; otherwise
        // the plan is tried, and an item with neither adds nothing. Three units at 1500 a year
        // give 4500 / 12 = 375.
        if (unitAmount && price.value(QLatin1String("recurring")).isObject()) {
            monthly = monthlyCents(quantity * *unitAmount, price.value(QLatin1String("recurring")).toObject());
            if (price.value(QLatin1String("currency")).isString())
                currency = price.value(QLatin1String("currency")).toString();
        } else if (planAmount) {
            // The plan object carries its interval and count itself, so it serves directly as the
            // recurrence.
            monthly = monthlyCents(quantity * *planAmount, plan);
            if (plan.value(QLatin1String("currency")).isString())
                currency = plan.value(QLatin1String("currency")).toString();
        } else {
            continue;
        }
        // Case is ignored so that "usd" and "USD" count as the same currency and no rate is
        // needed.
        if (currency.compare(fetch.accountCurrency, Qt::CaseInsensitive) != 0) {
            // The rate is units of the item's currency per unit of the
            // account's; the minor units of each currency scale the amount,
            // so yen and dinar prices convert as well as euro ones.
            const double rate = fetch.rates.value(currency.toUpper(), 0);
            if (const auto converted = CurrencyUnits::convert(monthly, currency, fetch.accountCurrency, rate))
                monthly = *converted;
        }
        subtotal += monthly;
    }
    const QJsonValue discount = subscription.value(QLatin1String("discount"));
    // The discount applies to the whole subscription, not to single items: items of 375 and 1000
    // with 20 percent off add 1100.
    fetch.stats.mrrCents
        += applyDiscount(subtotal, discount.isObject() ? std::optional(discount.toObject()) : std::nullopt);
}

// Starts the chain and returns; the results arrive later through done. The nesting below is the
// order of the requests, each callback holding the shared record for the next.
void StripeService::fetch(const QString& key, Done done) const
{
    auto fetch = std::make_shared<Fetch>(Fetch {m_environment, key, {}, {}, {}, {}});
    fetch->done = std::move(done);
    // A new id for each fetch, so it does not identify the account from one fetch to the next.
    fetch->stats.connectionId = QUuid::createUuid();
    // Gives the stats a currency even when the balance request fails.
    fetch->stats.currency = QStringLiteral("usd");
    get(fetch, QStringLiteral("balance"), {}, [fetch](const std::optional<QJsonObject>& balance, const QString& error) {
        if (!balance) {
            fetch->stats.error = error;
            fetch->done(fetch->stats);
            return;
        }
        fetch->accountCurrency = QStringLiteral("usd");
        const QJsonArray available = balance->value(QLatin1String("available")).toArray();
        // Only the first available balance is read: its amount becomes the balance and its
        // currency the account's. With no entries the balance is left alone and the currency stays
        // "usd".
        if (!available.isEmpty()) {
            const QJsonObject first = available.first().toObject();
            fetch->stats.availableCents = intOr(first.value(QLatin1String("amount")), 0);
            if (first.value(QLatin1String("currency")).isString())
                fetch->accountCurrency = first.value(QLatin1String("currency")).toString();
            fetch->stats.currency = fetch->accountCurrency;
        }
        fetchRates(fetch, [fetch](const QHash<QString, double>& rates) {
            fetch->rates = rates;
            get(fetch, QStringLiteral("account"), {},
                [fetch](const std::optional<QJsonObject>& account, const QString&) {
                    // The system's zone stands in when the account request fails or names no zone
                    // known here; the error itself is dropped.
                    QTimeZone zone = QTimeZone::systemTimeZone();
                    const QJsonValue id = account ? account->value(QLatin1String("settings"))
                                                        .toObject()
                                                        .value(QLatin1String("dashboard"))
                                                        .toObject()
                                                        .value(QLatin1String("timezone"))
                                                  : QJsonValue();
                    if (id.isString() && QTimeZone::isTimeZoneIdAvailable(id.toString().toUtf8()))
                        zone = QTimeZone(id.toString().toUtf8());
                    const QDateTime now = fetch->environment.clock.now();
                    // The day starts at midnight in the chosen zone, sent as seconds since the
                    // epoch. At 03:00 UTC in a zone four hours behind it is still 23:00 of the day
                    // before, so the boundary is that day's midnight, 04:00 UTC.
                    const QString boundary
                        = QString::number(now.toTimeZone(zone).date().startOfDay(zone).toSecsSinceEpoch());
                    // Computed once and used for both transactions and customers, so the two cover
                    // the same day even if midnight passes between requests.
                    const QList<std::pair<QString, QString>> today {{QStringLiteral("created[gte]"), boundary}};
                    paginate(
                        fetch, QStringLiteral("balance_transactions"), today,
                        [fetch](const QJsonObject& transaction) {
                            const QJsonValue type = transaction.value(QLatin1String("type"));
                            if (!type.isString())
                                return;
                            const qint64 amount = intOr(transaction.value(QLatin1String("amount")), 0);
                            const QString kind = type.toString();
                            // Refund amounts arrive as negative numbers, so both branches add. A
                            // charge of 5000 and a refund of -2000 leave 3000 in revenue and one
                            // payment.
                            if (kind == QLatin1String("charge") || kind == QLatin1String("payment")) {
                                fetch->stats.todayRevenueCents += amount;
                                ++fetch->stats.todayPayments;
                            } else if (kind == QLatin1String("refund") || kind == QLatin1String("payment_refund")) {
                                fetch->stats.todayRevenueCents += amount;
                            }
                        },
                        [fetch, today] {
                            paginate(
                                fetch, QStringLiteral("customers"), today,
                                [fetch](const QJsonObject&) { ++fetch->stats.newCustomersToday; },
                                [fetch] {
                                    // Not limited to today, since the MRR covers all active
                                    // subscriptions whenever they began.
                                    paginate(
                                        fetch, QStringLiteral("subscriptions"),
                                        {{QStringLiteral("status"), QStringLiteral("active")}},
                                        [fetch](
                                            const QJsonObject& subscription) { addSubscription(*fetch, subscription); },
                                        [fetch] {
                                            // Set only once the last list has been read, so a
                                            // result with a time has been through the whole chain.
                                            fetch->stats.updated = fetch->environment.clock.now();
                                            fetch->done(fetch->stats);
                                        });
                                });
                        });
                });
        });
    });
}
