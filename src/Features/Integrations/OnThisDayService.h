#pragma once

#include "Features/Integrations/ProviderEnvironment.h"
#include "Models/OnThisDayInfo.h"

#include <QDate>
#include <functional>
#include <optional>

// One historical event of today's month and day, picked by the day of the
// year and kept for the rest of the day. A failed fetch answers with the
// event held (possibly of an earlier day) or none.
//
// Main-thread object: fetches and answers run there; the held event and its
// day are set together by the fetch that finishes last.
class OnThisDayService
{
public:
    using Done = std::function<void(const std::optional<OnThisDayInfo>&)>;

    explicit OnThisDayService(ProviderEnvironment environment)
        : m_environment(std::move(environment))
    {
    }

    void fetch(Done done);

private:
    ProviderEnvironment m_environment;
    std::optional<QDate> m_lastFetchDay;
    std::optional<OnThisDayInfo> m_cached;
};
