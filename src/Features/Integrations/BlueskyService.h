#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// A Bluesky profile's followers, follows and posts, from the public API.
class BlueskyService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    explicit BlueskyService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& handle, Done done) const;
    // Added to a handle written without any dot.
    static inline const QString defaultSuffix = QStringLiteral(".bsky.social");

private:
    ProviderEnvironment m_environment;
};
