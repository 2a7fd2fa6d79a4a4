#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>
#include <optional>

// A short notice that drops from the notch.
struct NotchToastItem {
    QUuid id;
    QString icon; // symbol name
    QString title;
    std::optional<QString> detail;
    std::optional<QString> tint; // a colour name such as "orange"
};

Q_DECLARE_METATYPE(NotchToastItem)
