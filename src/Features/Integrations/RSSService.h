#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// The latest headlines of an RSS or Atom feed the user named. Only http and
// https addresses are fetched; the document is parsed on a worker thread,
// so a large feed never stalls the desktop.
class RSSService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;
    // A feed is text; past this it is no feed anyone reads headlines from.
    static constexpr qint64 maxFeedBytes = 16 * 1024 * 1024;

    explicit RSSService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& url, qint64 count, Done done) const;

private:
    ProviderEnvironment m_environment;
};
