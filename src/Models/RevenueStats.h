#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// Revenue figures of one subscription-billing account.
struct RevenueStats {
    QUuid id;
    QString provider; // "chartmogul", "lemonsqueezy" or "dodo", the widget kind's raw value
    QString label;
    QString providerName;
    QString currency;
    std::optional<qint64> mrrCents;
    std::optional<qint64> arrCents;
    std::optional<qint64> paidCustomers;
    std::optional<qint64> trialUsers;
    std::optional<qint64> totalRevenueCents;
    std::optional<QDateTime> updated;
    std::optional<QString> error;
};
