#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/RevenueStats.h"

#include <QString>
#include <functional>
#include <utility>

// The latest subscription metrics (MRR, ARR, customers) of a ChartMogul
// account over the last 30 days.
class ChartMogulService
{
public:
    using Done = std::function<void(const RevenueStats&)>;

    explicit ChartMogulService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& key, Done done) const;
    // The record every revenue provider starts from.
    static RevenueStats blank(const QString& provider, const QString& providerName);

private:
    ProviderEnvironment m_environment;
};
