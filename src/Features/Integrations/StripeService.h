#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/StripeStats.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One Stripe account's balance, today's sales and new customers in the
// account's own time zone, and the MRR of its active subscriptions in the
// account currency. Requests go one after another. A failed page of the
// lists fails the fetch, since counts cut short would pass for the day's
// figures; the account and rate steps fail quietly.
class StripeService
{
public:
    using Done = std::function<void(const StripeStats&)>;
    static constexpr int maxPages = 20;

    explicit StripeService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& key, Done done) const;

    // A price or plan amount per month: 365/12 days and 52/12 weeks a month,
    // rounded half away from zero.
    static qint64 monthlyCents(qint64 amount, const QJsonObject& recurrence);
    static qint64 applyDiscount(qint64 amount, const std::optional<QJsonObject>& discount);

private:
    struct Fetch;
    using Object = std::function<void(const QJsonObject&)>;

    // The steps hold the fetch, which holds its own copy of the
    // environment, so a fetch goes on safely whatever becomes of the service.
    // The reply object, or the error text.
    static void get(const std::shared_ptr<Fetch>& fetch, const QString& path,
        const QList<std::pair<QString, QString>>& query,
        std::function<void(const std::optional<QJsonObject>&, const QString& error)> done);
    static void paginate(const std::shared_ptr<Fetch>& fetch, const QString& path,
        const QList<std::pair<QString, QString>>& query, Object each, std::function<void()> finished);
    static void fetchRates(
        const std::shared_ptr<Fetch>& fetch, std::function<void(const QHash<QString, double>&)> done);
    static void addSubscription(Fetch& fetch, const QJsonObject& subscription);

    ProviderEnvironment m_environment;
};
