#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/SimpleIntegrationStats.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <utility>

// The exchange rate of a currency pair from the Frankfurter API. A success
// is kept per pair (as typed, trimmed and upper-cased) for an hour, so the
// API is asked at most once an hour per pair; failures are never kept and
// leave an older entry in place.
//
// Main-thread object: fetches and their answers all run there, so the cache
// needs no lock.
class CurrencyService
{
public:
    using Done = std::function<void(const SimpleIntegrationStats&)>;
    static constexpr qint64 ttlSeconds = 3600;

    explicit CurrencyService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(const QString& pair, Done done);
    // "%.0f" from 100, "%.2f" from 1, "%.4f" below.
    static QString format(double rate);

private:
    struct Entry {
        SimpleIntegrationStats record;
        QDateTime fetched;
    };

    ProviderEnvironment m_environment;
    QHash<QString, Entry> m_cache;
};
