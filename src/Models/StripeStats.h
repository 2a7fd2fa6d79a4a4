#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// One Stripe account's figures; a failed fetch carries its message in error.
struct StripeStats {
    QUuid connectionId;
    QString label;
    QString currency;
    qint64 todayRevenueCents = 0;
    qint64 todayPayments = 0;
    qint64 newCustomersToday = 0;
    qint64 mrrCents = 0;
    qint64 activeSubscriptions = 0;
    qint64 availableCents = 0;
    std::optional<QDateTime> updated;
    std::optional<QString> error;
};
