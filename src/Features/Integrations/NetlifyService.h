#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// The published deploy state of the most recently updated Netlify site.
class NetlifyService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    explicit NetlifyService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& token, Done done) const;

private:
    ProviderEnvironment m_environment;
};
