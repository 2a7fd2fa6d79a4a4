#pragma once

#include "Features/Connected/SportsTeam.h"

#include <QByteArray>

// The user's chosen team and the league it was listed in, stored as one
// compact JSON object.
struct SportsFavourite {
    QString leagueID;
    SportsTeam team;

    bool operator==(const SportsFavourite&) const = default;

    QByteArray encode() const;
    static std::optional<SportsFavourite> decode(const QByteArray& data);
};
