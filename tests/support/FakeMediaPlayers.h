#pragma once

#include "Platform/MediaPlayers.h"

#include <QStringList>

// Players in memory: tests set their states and announce them; controls are
// recorded and answered with `controlsSucceed`.
class FakeMediaPlayers : public MediaPlayers
{
public:
    QList<MediaPlayerState> players() const override { return states; }
    void requestPosition(const QString& id, std::function<void(std::optional<double>)> done) override
    {
        positionRequests.append(id);
        done(position);
    }
    void send(const QString& id, Command command, std::function<void(bool)> done) override
    {
        sent.append({id, command});
        done(controlsSucceed);
    }
    void setPosition(const QString& id, const QString&, double seconds, std::function<void(bool)> done) override
    {
        seeks.append({id, seconds});
        done(controlsSucceed);
    }

    // Replaces or adds the player's state and announces it.
    void update(const MediaPlayerState& state)
    {
        bool found = false;
        for (MediaPlayerState& existing : states) {
            if (existing.id == state.id) {
                existing = state;
                found = true;
            }
        }
        if (!found)
            states.append(state);
        Q_EMIT playerChanged(state);
    }
    void quit(const QString& id)
    {
        states.removeIf([&](const MediaPlayerState& s) { return s.id == id; });
        Q_EMIT playerGone(id);
    }

    QList<MediaPlayerState> states;
    std::optional<double> position;
    bool controlsSucceed = true;
    QStringList positionRequests;
    QList<std::pair<QString, Command>> sent;
    QList<std::pair<QString, double>> seeks;
};
