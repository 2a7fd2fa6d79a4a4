#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// The Ahrefs domain rating of a site, with the user's free key.
class AhrefsService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    explicit AhrefsService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& key, const QString& domain, Done done) const;

private:
    ProviderEnvironment m_environment;
};
