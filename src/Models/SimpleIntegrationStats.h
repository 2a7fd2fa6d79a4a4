#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The result of one of the simple providers: a headline and a row of chips.
struct SimpleIntegrationStats {
    // A symbol name and a short text, shown as one chip.
    struct Chip {
        QString icon;
        QString text;
    };

    QUuid id;
    QString provider; // raw value of the widget kind it feeds
    QString label;
    QString headline;
    QList<Chip> chips;
    std::optional<QDateTime> updated;
    std::optional<QString> error;
};
