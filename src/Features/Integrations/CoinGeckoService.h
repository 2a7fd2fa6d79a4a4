/*
 * Declares a lookup that keeps its own environment and delivers its result, success or failure, as
 * one record through a callback, so callers need no separate error path.
 */
#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// A coin's US-dollar price and 24-hour change on CoinGecko.
class CoinGeckoService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    explicit CoinGeckoService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& coinId, Done done) const;

private:
    ProviderEnvironment m_environment;
};
