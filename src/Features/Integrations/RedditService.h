#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Features/Integrations/ProviderRoutines.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <functional>
#include <utility>

// A Reddit user's karma and followers, read from the public profile pages:
// the legacy page first, the main one only when the first lacks a figure.
class RedditService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;

    static inline const QByteArray browserAgent
        = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) "
          "Version/17.4 Safari/605.1.15";

    explicit RedditService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& username, Done done) const;
    // A browser-like page download: "Invalid URL", "HTTP <status>" or the
    // transport's text on failure.
    static void html(const QUrl& url, std::function<void(const ProviderRoutines::Page&)> done);

private:
    ProviderEnvironment m_environment;
};
