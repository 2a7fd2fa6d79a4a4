#pragma once

#include <QColor>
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
    std::optional<QString> tint; // a colour name such as "orange", or hex such as "#8DB8FF"

    bool operator==(const NotchToastItem&) const = default;

    // How long it stays on screen, in seconds: longer for more words.
    double duration() const;
    // Whether it says the same as `other` (title and detail; the id, icon
    // and tint play no part).
    bool saysSameAs(const NotchToastItem& other) const;

    // A listed colour name (any letter case, spaces and tabs around it
    // ignored) or hex in the forms "#rrggbb", "#rgb", "rrggbb" and "rgb";
    // anything else gives no colour.
    static std::optional<QColor> color(const std::optional<QString>& name);
};

Q_DECLARE_METATYPE(NotchToastItem)
