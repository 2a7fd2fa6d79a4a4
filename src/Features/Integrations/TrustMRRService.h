#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// A startup's verified revenue on TrustMRR, with the user's key.
class TrustMRRService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    explicit TrustMRRService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& key, const QString& slug, Done done) const;

private:
    ProviderEnvironment m_environment;
};
