#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// Today's traffic of one analytics site.
struct AnalyticsStats {
    QUuid id;
    QString label;
    QString providerName;
    QString site;
    std::optional<qint64> visitorsToday;
    std::optional<qint64> pageviewsToday;
    std::optional<QDateTime> updated;
    std::optional<QString> error;
};
