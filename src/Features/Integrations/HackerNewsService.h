/*
 * Holds its own copy of the environment and reports both success and failure through one callback.
 */
#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// A Hacker News user's karma, from the site's public API.
class HackerNewsService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    explicit HackerNewsService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    // A blank name calls done before fetch returns.
    void fetch(const QString& username, Done done) const;

private:
    ProviderEnvironment m_environment;
};
