#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// A Product Hunt user's followers and following, read from the data the
// public profile page embeds.
class ProductHuntService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    explicit ProductHuntService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& username, Done done) const;

private:
    ProviderEnvironment m_environment;
};
