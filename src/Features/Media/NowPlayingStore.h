#pragma once

#include "Features/Media/NowPlayingTrack.h"
#include "Platform/MediaPlayers.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class ArtworkLoader;
class Clock;
class Scheduler;
class TimerHandle;

// What is playing now, across the desktop's media players: the chosen
// player, its track, whether it plays, a position extrapolated from the last
// reading, and the artwork.
//
// The choice between players: a player that pauses or stops never displaces
// one that is playing; one that starts playing takes over. A paused track
// stays visible for 300 s after its last activity, then the widget goes.
//
// Main thread only.
class NowPlayingStore : public QObject
{
    Q_OBJECT
public:
    using Command = MediaPlayers::Command;
    static constexpr qint64 lingerMs = 300 * 1000;

    NowPlayingStore(MediaPlayers& players, ArtworkLoader& artwork, Clock& clock, Scheduler& scheduler,
        std::function<void()> refreshLayout, QObject* parent = nullptr);
    ~NowPlayingStore() override;

    // Follows the players from now on and takes up one that already plays.
    // Only the first call counts.
    void start();

    const std::optional<NowPlayingPlayer>& player() const { return m_player; }
    const std::optional<NowPlayingTrack>& track() const { return m_track; }
    bool isPlaying() const { return m_isPlaying; }
    const QImage& artwork() const { return m_artwork; }
    // The player's icon, for the badge on the artwork; null without one.
    const QImage& playerIcon() const { return m_playerIcon; }
    std::optional<double> anchorPosition() const { return m_anchorPosition; }
    QDateTime lastActivity() const { return m_lastActivity; }

    // A track and a player are known and it plays, or paused less than 300 s ago.
    bool isVisible() const;
    // The position at a moment: the last reading moved on while playing,
    // never past the track's length.
    std::optional<double> position(const QDateTime& at) const;

    // The transport controls for the current player. Play/pause shows its
    // effect at once; a player that refuses puts the state back to what the
    // player last said.
    void send(Command command);
    void seek(double seconds);

    // A browser tab's title without the site's decoration: ("Song", "") for
    // "(3) Song - YouTube", ("Song", "Artist") for "Song • Artist - YouTube
    // Music" when music is true; two empty texts when nothing is left.
    static std::pair<QString, QString> parseTitle(const QString& title, bool music);
    // The video id in a video page address ("v" query item or a shorts path).
    static std::optional<QString> videoId(const QString& url);
    static NowPlayingPlayer playerFor(const MediaPlayerState& state);

Q_SIGNALS:
    void changed();

private:
    struct Snapshot {
        bool isPlaying;
        std::optional<double> anchorPosition;
        QDateTime anchorDate;
        QDateTime lastActivity;
    };

    void handle(const MediaPlayerState& state);
    void handleGone(const QString& id);
    void handleSeeked(const QString& id, double seconds);
    void apply(const NowPlayingPlayer& player, const NowPlayingTrack& track, bool playing,
        std::optional<double> position, const QString& trackObject, const QString& artUrl);
    void clear();
    void takeUpAnotherPlayer();
    void readPosition();
    void loadArtwork(const QString& artUrl);
    void loadPlayerIcon();
    void scheduleHide();
    void refreshLayoutIfVisibilityChanged(bool wasVisible);
    Snapshot snapshot() const;

    MediaPlayers& m_players;
    ArtworkLoader& m_artworkLoader;
    Clock& m_clock;
    Scheduler& m_scheduler;
    std::function<void()> m_refreshLayout;
    bool m_started = false;

    std::optional<NowPlayingPlayer> m_player;
    std::optional<NowPlayingTrack> m_track;
    QString m_trackObject; // the player's object path for the track, for seeking
    bool m_isPlaying = false;
    QImage m_artwork;
    QString m_artworkTrackId;
    QImage m_playerIcon;
    std::optional<double> m_anchorPosition;
    QDateTime m_anchorDate;
    QDateTime m_lastActivity;
    std::unique_ptr<TimerHandle> m_hide;
    // Bumped on every change of player or track, so a late answer about an
    // earlier one is dropped.
    quint64 m_generation = 0;
};
