#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/RevenueStats.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

// A Dodo Payments account, optionally one brand of it: the MRR of the active
// subscriptions, the revenue of the succeeded payments and the distinct
// paying customers, all in US cents. Amounts in other currencies are
// converted with a public rate table, each by its own ISO minor units.
class DodoService
{
public:
    using Done = std::function<void(const RevenueStats&)>;
    static constexpr int maxPages = 5;

    explicit DodoService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& key, const QString& brandID, Done done) const;

    // Amounts by currency (minor units of each) as US cents; a currency
    // without a positive rate is left out.
    static qint64 usdCents(const QHash<QString, qint64>& amounts, const QHash<QString, double>& rates);

private:
    struct Fetch;
    enum class List { subscriptions, payments };

    // The walk holds its own copy of the environment, so it goes on safely
    // whatever becomes of the service.
    static void page(const std::shared_ptr<Fetch>& fetch, List list, int number);
    static void finish(const std::shared_ptr<Fetch>& fetch);

    ProviderEnvironment m_environment;
};
