#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/RevenueStats.h"

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>

// A Lemon Squeezy account: the store's revenue to date and currency, the
// active and trialling subscription counts, and an MRR computed from the
// active subscriptions' prices. Prices are kept for the whole run, so a
// fetch asks only for prices it has not met before.
//
// Main-thread object: fetches and their answers run there, so the price
// cache needs no lock.
class LemonSqueezyService
{
public:
    using Done = std::function<void(const RevenueStats&)>;
    static constexpr int maxPages = 3;

    struct Price {
        qint64 cents = 0;
        QString unit;
        qint64 count = 1;
    };

    explicit LemonSqueezyService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& key, Done done);

    qsizetype cachedPrices() const { return m_priceCache.size(); }

private:
    struct Fetch;

    QUrl url(const QString& path) const;
    void count(const std::shared_ptr<Fetch>& fetch, const QString& status,
        std::function<void(std::optional<qint64>, const QString& error)> done) const;
    void price(const std::shared_ptr<Fetch>& fetch, qint64 id, std::function<void(const std::optional<Price>&)> done);
    void page(const std::shared_ptr<Fetch>& fetch, int number);
    void subscription(const std::shared_ptr<Fetch>& fetch, QList<QJsonValue> rest, int number, bool full);

    ProviderEnvironment m_environment;
    QHash<QString, Price> m_priceCache;
};
