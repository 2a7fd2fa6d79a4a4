#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// One team as the scores service lists it, and its stored JSON form.
struct SportsTeam {
    QString id;
    QString name;
    QString shortName;
    QString abbreviation;
    std::optional<QString> logo; // the logo's address

    bool operator==(const SportsTeam&) const = default;

    QJsonObject toJson() const;
    static std::optional<SportsTeam> fromJson(const QJsonValue& value);
};
