/*
 * Feeds scripted player states to a NowPlayingStore on a virtual clock and checks which track it
 * shows, how its position runs on and when the widget disappears. Apart from the first test, which
 * calls static parsing functions, each test builds a StoreRig, starts the store and then pushes
 * states through the fake players. The store's reactions are read back from its track, position
 * and visibility, from the count of layout refreshes and from the commands the fake players
 * recorded.
 */
#include "Features/Media/NowPlayingStore.h"
#include "Features/Media/ArtworkLoader.h"
#include "support/FakeMediaPlayers.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Status = MediaPlayerState::Status;

namespace {

// The track id is derived from the title, so two states with the same title describe the same
// track: "Song" gives "/track/Song" both playing and paused. Tests rely on this when a player
// pauses or resumes.
MediaPlayerState playerState(const char* name, Status status, const char* title, const char* artist = "Artist")
{
    MediaPlayerState state;
    state.id = QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromUtf8(name);
    state.identity = QString::fromUtf8(name);
    state.status = status;
    state.title = QString::fromUtf8(title);
    state.artist = QString::fromUtf8(artist);
    state.album = QStringLiteral("Album");
    state.length = 200;
    state.trackId = QStringLiteral("/track/") + state.title;
    return state;
}

// The store takes the players, the artwork loader and the clock from the members above it, so it
// must stay declared last: it is then built after them and destroyed before them. One clock fills
// two constructor arguments, which keeps the time the store reads and the timers it sets in step.
struct StoreRig {
    FakeMediaPlayers players;
    ArtworkLoader artwork;
    VirtualClock clock;
    int layoutRefreshes = 0;
    NowPlayingStore store {players, artwork, clock, clock, [this] { ++layoutRefreshes; }};

    QString title() const { return store.track() ? store.track()->title : QString(); }
    QString player() const { return store.player() ? store.player()->displayName : QString(); }
};

} // namespace

TEST(NowPlayingStore, TitleParsingAndVideoIds)
{
    // The second and third rows hold the same text and differ in the music flag alone: with it the
    // bullet splits song from artist, without it the bullet stays in the song. A counter such as
    // "(3)" and the site's suffix are dropped either way, and a bare site name leaves an empty
    // song.
    const struct {
        const char* title;
        bool music;
        const char* song;
        const char* artist;
    } titles[] = {
        {"(3) Calm Song - YouTube", false, "Calm Song", ""},
        {"Calm Song \u2022 The Band - YouTube Music", true, "Calm Song", "The Band"},
        {"Calm Song \u2022 The Band - YouTube Music", false, "Calm Song \u2022 The Band", ""},
        {"YouTube", false, "", ""},
        {"  (12)  YouTube Music ", true, "", ""},
    };
    for (const auto& c : titles) {
        const auto [song, artist] = NowPlayingStore::parseTitle(QString::fromUtf8(c.title), c.music);
        EXPECT_EQ(song, QString::fromUtf8(c.song)) << c.title;
        EXPECT_EQ(artist, QString::fromUtf8(c.artist)) << c.title;
    }
    // The id ends at the next separator: "&t=4" is cut from a watch link and "?feature=share" from
    // a shorts path.
    EXPECT_EQ(NowPlayingStore::videoId(QStringLiteral("https://www.youtube.com/watch?v=abc123&t=4")),
        QStringLiteral("abc123"));
    EXPECT_EQ(NowPlayingStore::videoId(QStringLiteral("https://www.youtube.com/shorts/xyz?feature=share")),
        QStringLiteral("xyz"));
    EXPECT_EQ(NowPlayingStore::videoId(QStringLiteral("https://example.org/page")), std::nullopt);
}

TEST(NowPlayingStore, PositionIsExtrapolatedAndCappedAtTheLength)
{
    StoreRig rig;
    rig.players.position = 10;
    MediaPlayerState state = playerState("music", Status::playing, "Song");
    // The short length brings the cap within reach: from an anchor of 10, one second gives 11,
    // while five seconds would give 15 and is held at 12.
    state.length = 12;
    rig.store.start();
    rig.players.update(state);
    ASSERT_EQ(rig.store.anchorPosition(), 10.0);
    EXPECT_EQ(rig.store.position(rig.clock.now().addSecs(1)), 11.0);
    EXPECT_EQ(rig.store.position(rig.clock.now().addSecs(5)), 12.0);
    // Pausing freezes the position where the extrapolation had got to.
    rig.players.position.reset();
    // The player now reports no position, so the store has to work it out: 10 at the anchor plus 1
    // second played is 11. That is below the length of 12, so the cap can't be what produces the
    // result.
    rig.clock.advance(1s);
    state.status = Status::paused;
    rig.players.update(state);
    EXPECT_EQ(rig.store.position(rig.clock.now().addSecs(60)), 11.0);
}

TEST(NowPlayingStore, APausedOrStoppedPlayerNeverDisplacesAPlayingOne)
{
    StoreRig rig;
    rig.store.start();
    rig.players.update(playerState("music", Status::playing, "First"));
    rig.players.update(playerState("spotify", Status::paused, "Second"));
    EXPECT_EQ(rig.title(), QStringLiteral("First"));
    rig.players.update(playerState("spotify", Status::stopped, ""));
    EXPECT_EQ(rig.title(), QStringLiteral("First"));
    rig.players.update(playerState("spotify", Status::playing, "Second"));
    EXPECT_EQ(rig.title(), QStringLiteral("Second"));
    EXPECT_EQ(rig.player(), QStringLiteral("spotify"));
    // The current player stops: the other one that still plays takes over.
    rig.players.update(playerState("music", Status::playing, "First"));
    // The player that last reported playing is shown, so "music" is current again here although
    // "spotify" never stopped. Its stop below is what hands over to "spotify".
    EXPECT_EQ(rig.title(), QStringLiteral("First"));
    rig.players.update(playerState("music", Status::stopped, ""));
    EXPECT_EQ(rig.title(), QStringLiteral("Second"));
    // A track without a title changes nothing.
    rig.players.update(playerState("spotify", Status::playing, ""));
    EXPECT_EQ(rig.title(), QStringLiteral("Second"));
}

TEST(NowPlayingStore, PausedTrackLingersForFiveMinutes)
{
    StoreRig rig;
    rig.store.start();
    rig.players.update(playerState("music", Status::playing, "Song"));
    EXPECT_TRUE(rig.store.isVisible());
    EXPECT_EQ(rig.layoutRefreshes, 1);
    rig.clock.advance(1h);
    EXPECT_TRUE(rig.store.isVisible()); // playing: no limit
    rig.players.update(playerState("music", Status::paused, "Song"));
    rig.clock.advance(200s);
    // A play/pause from the widget restarts the 300 s.
    rig.store.send(NowPlayingStore::Command::playPause);
    rig.store.send(NowPlayingStore::Command::playPause);
    // By now 200 + 299 = 499 s have passed since the player paused, so the track is still visible
    // only because the second command started the count again.
    rig.clock.advance(299s);
    EXPECT_TRUE(rig.store.isVisible());
    EXPECT_EQ(rig.layoutRefreshes, 1);
    // The limit is exclusive: at exactly 300 s the track is no longer visible. The layout count is
    // checked one second later.
    rig.clock.advance(1s);
    EXPECT_FALSE(rig.store.isVisible());
    rig.clock.advance(1s);
    EXPECT_EQ(rig.layoutRefreshes, 2);
    // The state stays behind the hidden widget: the same track keeps it.
    EXPECT_EQ(rig.title(), QStringLiteral("Song"));
}

TEST(NowPlayingStore, RefusedPlayPauseReturnsToThePlayersOwnState)
{
    StoreRig rig;
    rig.players.position = 30;
    rig.store.start();
    rig.players.update(playerState("music", Status::playing, "Song"));
    // Kept to show that a refused command does not count as activity, which would otherwise
    // lengthen the time a paused track lingers.
    const QDateTime activity = rig.store.lastActivity();
    rig.clock.advance(10s);
    rig.players.controlsSucceed = false;
    rig.store.send(NowPlayingStore::Command::playPause);
    EXPECT_TRUE(rig.store.isPlaying());
    EXPECT_EQ(rig.store.lastActivity(), activity);
    // 30 at the start plus 10 s of playing: the refused pause leaves no gap in the extrapolation.
    EXPECT_EQ(rig.store.position(rig.clock.now()), 40.0);
    // The fake records a command even when it refuses it, so the count shows that the store did
    // ask the player.
    ASSERT_EQ(rig.players.sent.size(), 1);
    EXPECT_EQ(rig.players.sent.first().second, NowPlayingStore::Command::playPause);

    // With no player, commands go nowhere.
    rig.players.quit(rig.store.player()->id);
    EXPECT_FALSE(rig.store.isVisible());
    rig.store.send(NowPlayingStore::Command::next);
    EXPECT_EQ(rig.players.sent.size(), 1);
}

TEST(NowPlayingStore, BrowserVideoWithoutMetadataShowsItsTabTitle)
{
    StoreRig rig;
    rig.store.start();
    MediaPlayerState tab = playerState("firefox.instance_1_7", Status::playing, "(2) Calm Song - YouTube", "");
    tab.identity = QStringLiteral("Firefox");
    tab.url = QStringLiteral("https://www.youtube.com/watch?v=abc123");
    // With no track id from the player, the id has to come from the video id in the address,
    // giving "yt:abc123" below.
    tab.trackId.clear();
    tab.artUrl = QStringLiteral("file:///nonexistent/cover.png"); // keeps the thumbnail off the network
    rig.players.update(tab);
    ASSERT_TRUE(rig.store.track());
    EXPECT_TRUE(rig.store.player()->isBrowser);
    EXPECT_EQ(rig.title(), QStringLiteral("Calm Song"));
    EXPECT_EQ(rig.store.track()->artist, QStringLiteral("YouTube"));
    EXPECT_EQ(rig.store.track()->id, QStringLiteral("yt:abc123"));

    // A bare site name parses to an empty song, so the title falls back to the tab's own text and
    // the artist line names the browser instead of the site.
    tab.title = QStringLiteral("YouTube");
    tab.url = QStringLiteral("https://www.youtube.com/watch?v=def");
    rig.players.update(tab);
    EXPECT_EQ(rig.title(), QStringLiteral("YouTube"));
    EXPECT_EQ(rig.store.track()->artist, QStringLiteral("In Firefox"));
}
