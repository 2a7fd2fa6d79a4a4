#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One game seen from both sides, and its stored JSON form (the date as
// seconds since 2001-01-01 UTC).
struct SportsGame {
    struct Side {
        QString id;
        QString name;
        QString shortName;
        QString abbreviation;
        std::optional<QString> logo;
        std::optional<QString> score;
        std::optional<bool> winner;

        bool operator==(const Side&) const = default;

        QJsonObject toJson() const;
        static std::optional<Side> fromJson(const QJsonValue& value);
    };

    enum class Outcome { win, loss, draw };

    QString id;
    QDateTime date;
    QString state = QStringLiteral("pre"); // "pre", "in" or "post"
    QString detail;
    Side home;
    Side away;

    bool operator==(const SportsGame&) const = default;

    bool isLive() const { return state == QLatin1String("in"); }
    bool isFinished() const { return state == QLatin1String("post"); }
    bool hasBothScores() const { return home.score.has_value() && away.score.has_value(); }

    // The result for the team with that id (a team on neither side reads
    // as the away side): the winner flags first, then the scores when both
    // read whole as numbers; nothing when neither tells.
    std::optional<Outcome> outcome(const QString& teamID) const;

    QJsonObject toJson() const;
    static std::optional<SportsGame> fromJson(const QJsonValue& value);
};
