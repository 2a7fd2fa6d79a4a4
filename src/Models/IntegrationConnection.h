#pragma once

#include "Core/DateCoding.h"

#include <QString>
#include <QUuid>
#include <optional>

// One account, profile, site, feed or market pair the user connected to a web
// service. Its secret, when the provider needs one, lives in the keychain
// under "integration.<UUID>".
struct IntegrationConnection {
    QUuid id = QUuid::createUuid();
    QString provider; // provider id, e.g. "stripe", "github", "rss"
    QString name; // display name; copied into every result's label
    bool enabled = true;
    std::optional<QString> extra; // user name, site, slug, coin, pair, feed address or brand, by provider
    bool showAhrefsAttribution = true;
    std::optional<QString> oauthClientId;
    std::optional<qint64> feedCount; // RSS items; 3 when absent
    bool showContributionGraph = false;
    QString contributionLayout = QStringLiteral("y1");
    bool showStats = true;

    // The upper-case hyphenated form that keys the secret and the ready flag.
    QString idText() const { return DateCoding::uuidString(id); }

    bool operator==(const IntegrationConnection&) const = default;
};
