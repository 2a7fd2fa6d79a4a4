/*
 * Declares a client that holds its own ProviderEnvironment; fetch() reports through a callback,
 * and a failure arrives as the error of the record.
 */
#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/AnalyticsStats.h"

#include <QString>
#include <functional>
#include <utility>

// Today's visitors and pageviews of one site on Plausible.
class PlausibleService
{
public:
    using Done = std::function<void(const AnalyticsStats&)>;

    explicit PlausibleService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& key, const QString& site, Done done) const;

private:
    ProviderEnvironment m_environment;
};
