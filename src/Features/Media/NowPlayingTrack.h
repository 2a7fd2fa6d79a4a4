#pragma once

#include <QString>
#include <optional>

// The player a track comes from: one media player on the desktop.
struct NowPlayingPlayer {
    QString id; // the player's bus name
    QString displayName; // "Spotify", "Firefox"
    bool isBrowser = false;
    // Its icon file; empty when it has none.
    QString iconPath;

    bool operator==(const NowPlayingPlayer&) const = default;
};

// The track now playing. id names the track: the player's own track id,
// "yt:" and a video id for a video page, or "<player>:<title>|<artist>|<album>".
struct NowPlayingTrack {
    QString id;
    QString title; // never empty
    QString artist;
    QString album;
    std::optional<double> duration; // seconds, only when positive

    bool operator==(const NowPlayingTrack&) const = default;
};
