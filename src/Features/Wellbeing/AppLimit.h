#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// One daily allowance for an app, matched to today's usage by the app id.
struct AppLimit {
    QString bundleID;
    QString name; // the display name when the limit was added
    int minutes = 0;

    bool operator==(const AppLimit&) const = default;

    // {"bundleID": text, "name": text, "minutes": integer}, all required.
    static std::optional<AppLimit> fromJson(const QJsonValue& json);
    static QJsonValue toJson(const AppLimit& limit);
};
