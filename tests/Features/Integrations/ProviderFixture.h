#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Net/ServiceEndpoints.h"
#include "support/HttpFixtureServer.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// One loopback fixture server per web service, each on its own port, and an
// endpoint table pointing every service at its own server: what a server
// records is exactly what that service's host would have seen, so a test can
// tell which host saw which key.
struct ProviderFixture {
    std::map<QString, std::unique_ptr<HttpFixtureServer>> servers;
    ServiceEndpoints endpoints;
    VirtualClock clock {QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
    ProviderEnvironment environment {endpoints, clock};

    ProviderFixture()
    {
        QJsonObject overrides;
        for (const QString& service : endpoints.services()) {
            auto server = std::make_unique<HttpFixtureServer>();
            overrides.insert(service, server->baseUrl().toString());
            servers.emplace(service, std::move(server));
        }
        endpoints.applyOverrides(QJsonDocument(overrides).toJson());
    }

    HttpFixtureServer& server(const QString& service) { return *servers.at(service); }

    void on(const QString& service, const QString& path, const HttpFixtureServer::Answer& answer,
        const std::optional<QList<std::pair<QString, QString>>>& query = std::nullopt, const QByteArray& method = "GET")
    {
        server(service).on(method, path, answer, query);
    }

    int totalRequests() const
    {
        int count = 0;
        for (const auto& [name, server] : servers)
            count += server->requestCount();
        return count;
    }

    // Runs an asynchronous call to its answer.
    template <typename Result> Result await(const std::function<void(std::function<void(const Result&)>)>& call)
    {
        std::optional<Result> answer;
        call([&answer](const Result& result) { answer = result; });
        EXPECT_TRUE(waitUntil([&answer] { return answer.has_value(); }, 15000));
        return answer.value_or(Result());
    }
};
