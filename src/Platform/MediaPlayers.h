#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// What one media player on the desktop publishes about itself and its track.
// A player may publish anything: its texts are cut to what a widget can show
// and an address too long to be one is left out, before anyone compares,
// stores or lays them out.
struct MediaPlayerState {
    enum class Status { stopped, paused, playing };

    // Characters kept of the title, artist, album and the player's names.
    static constexpr int maxTextLength = 500;
    // Longer addresses (track, page, picture) and track paths are dropped.
    static constexpr int maxAddressLength = 8192;

    // Stable while the player runs: its bus name, such as
    // "org.mpris.MediaPlayer2.spotify".
    QString id;
    // The player's own name for itself ("Spotify", "Firefox").
    QString identity;
    // Its desktop file name without ".desktop", when it gives one.
    QString desktopEntry;
    // Its icon file, found through its desktop file; empty when none is.
    QString iconPath;
    Status status = Status::stopped;

    // The track; every field may be empty.
    QString trackId; // the player's object path for the track
    QString title;
    QString artist; // several artists joined with ", "
    QString album;
    std::optional<double> length; // seconds, only when positive
    QString url; // the track's address (a page address for browsers)
    QString artUrl;

    bool operator==(const MediaPlayerState&) const = default;
};

// The desktop's media players and their remote controls. Players announce
// their changes; the playback position is asked for only when needed, since
// it changes continuously and players do not announce it.
//
// Main thread only; every answer arrives later on the main thread.
class MediaPlayers : public QObject
{
    Q_OBJECT
public:
    enum class Command { playPause, next, previous };

    using QObject::QObject;

    // The players known now, in the order they appeared.
    virtual QList<MediaPlayerState> players() const = 0;
    // The position in seconds, or none when the player does not say.
    virtual void requestPosition(const QString& id, std::function<void(std::optional<double>)> done) = 0;
    // done(false) when the player refused, failed or is gone.
    virtual void send(const QString& id, Command command, std::function<void(bool)> done) = 0;
    virtual void setPosition(const QString& id, const QString& trackId, double seconds, std::function<void(bool)> done)
        = 0;

    // The session's players (MPRIS on the session bus).
    static MediaPlayers& system();

Q_SIGNALS:
    // A player appeared or something it publishes changed.
    void playerChanged(const MediaPlayerState& state);
    // The position jumped (a seek) to seconds.
    void playerSeeked(const QString& id, double seconds);
    void playerGone(const QString& id);
};
