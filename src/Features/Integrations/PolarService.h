/*
 * Declares a client with its own ProviderEnvironment and one const fetch(), whose callback
 * receives the same record type for failures and successes.
 */
#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// Polar's month-to-date metrics: MRR, revenue, subscriptions, orders.
class PolarService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    explicit PolarService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& token, Done done) const;

private:
    ProviderEnvironment m_environment;
};
