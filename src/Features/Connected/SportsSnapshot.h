#pragma once

#include "Features/Connected/SportsGame.h"

#include <QByteArray>

// What the store knows of the favourite team: its standing line, its last
// result and its next (or running) game; stored as one compact JSON object.
struct SportsSnapshot {
    QString teamID;
    std::optional<QString> standing;
    std::optional<SportsGame> last;
    std::optional<SportsGame> next;
    QDateTime updated;

    bool operator==(const SportsSnapshot&) const = default;

    QByteArray encode() const;
    static std::optional<SportsSnapshot> decode(const QByteArray& data);
};
