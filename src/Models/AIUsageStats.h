#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

struct AIUsageStats {
    QUuid id;
    QString provider; // "openai" or "claude"
    QString label;
    QString providerName;
    std::optional<double> monthCostUSD;
    std::optional<double> todayCostUSD;
    std::optional<QDateTime> updated;
    std::optional<QString> error;
};
