#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// Today's Gumroad sales. The API takes the token in the query, so the
// request counts as one carrying a secret and its address is never shown.
class GumroadService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    explicit GumroadService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& token, Done done) const;

private:
    ProviderEnvironment m_environment;
};
