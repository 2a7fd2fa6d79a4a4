#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// The state of the latest deployment of a Vercel account.
class VercelService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    explicit VercelService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& token, Done done) const;

private:
    ProviderEnvironment m_environment;
};
