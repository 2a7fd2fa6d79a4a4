/*
 * Checks the now-playing bar of the notch over fake players, from the choice of view to its texts,
 * its animation and its buttons. A test changes the rig's player record and publishes it with
 * play; the store takes it in and the bar follows. No bus is involved, so the results are checked
 * straight after each step without waiting. Progress depends on the rig's virtual clock.
 */
#include "Features/Media/NowPlayingNotchBar.h"
#include "Features/Media/EqualizerBars.h"
#include "Features/Media/MediaRig.h"
#include "Features/Media/NotchIconButton.h"
#include "Features/Media/NowPlayingControls.h"
#include "Features/Media/NowPlayingStore.h"
#include "Features/Media/NowPlayingWidget.h"
#include "Surface/WidgetViewFactory.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Status = MediaPlayerState::Status;

namespace {

// The player record starts without a length, so it stands for a live stream until a test sets one.
// Changes to it stay unseen until play publishes them; the constructor starts the store but
// publishes nothing.
struct BarRig : MediaRig {
    MediaPlayerState player;

    BarRig()
    {
        player.id = QStringLiteral("org.mpris.MediaPlayer2.radio");
        player.identity = QStringLiteral("Radio");
        player.status = Status::playing;
        player.title = QStringLiteral("Live Set");
        player.artist = QStringLiteral("The Band");
        player.album = QStringLiteral("Tour");
        player.trackId = QStringLiteral("/track/1");
        store().start();
    }
    NowPlayingStore& store() { return *module->nowPlaying(); }
    void play(Status status)
    {
        player.status = status;
        players.update(player);
    }
    // The view the notch panel or the desktop column gets for now playing.
    std::unique_ptr<QWidget> view(bool inNotch)
    {
        // The factory hands over a plain pointer, and the caller owns the widget.
        return std::unique_ptr<QWidget>(views.create(WidgetKind::nowPlaying, {Palette {}, inNotch, state, prefs}));
    }
    std::unique_ptr<NowPlayingNotchBar> bar()
    {
        std::unique_ptr<QWidget> made = view(true);
        auto* bar = qobject_cast<NowPlayingNotchBar*>(made.get());
        // Ownership moves only when the cast succeeds. A widget of another type stays with `made`
        // and is deleted here, and the caller gets null.
        if (bar)
            made.release();
        return std::unique_ptr<NowPlayingNotchBar>(bar);
    }
};

} // namespace

TEST(NowPlayingNotchBar, TheNotchGetsTheBarAndTheDesktopTheWidget)
{
    BarRig rig;
    rig.play(Status::playing);
    auto bar = rig.bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title(), QStringLiteral("Live Set"));
    std::unique_ptr<QWidget> desktop = rig.view(false);
    EXPECT_NE(qobject_cast<NowPlayingWidget*>(desktop.get()), nullptr);
    EXPECT_EQ(desktop->findChild<NowPlayingControls*>(), nullptr);
}

TEST(NowPlayingNotchBar, SubtitleFallsBackFromArtistToAlbumToThePlayer)
{
    const struct {
        const char* artist;
        const char* album;
        const char* subtitle;
    } cases[] = {{"A", "B", "A"}, {"", "B", "B"}, {"", "", "Radio"}};
    for (const auto& c : cases) {
        // A fresh rig for each case, so no text is carried over from the one before.
        BarRig rig;
        rig.player.artist = QString::fromUtf8(c.artist);
        rig.player.album = QString::fromUtf8(c.album);
        rig.play(Status::playing);
        EXPECT_EQ(rig.bar()->subtitle(), QString::fromUtf8(c.subtitle)) << c.artist << "/" << c.album;
    }
}

TEST(NowPlayingNotchBar, BarsMoveOnlyWhilePlayingAndMotionIsWelcome)
{
    // A live stream: no length, so the bar shows the bouncing bars.
    BarRig rig;
    rig.play(Status::playing);
    auto bar = rig.bar();
    // The bars animate only while they can be seen, so the bar has to be shown first.
    bar->show();
    EqualizerBars* bars = bar->equalizer();
    ASSERT_FALSE(bar->showsProgress());
    EXPECT_TRUE(bars->isVisible());
    EXPECT_TRUE(bars->isAnimating());

    rig.play(Status::paused);
    EXPECT_FALSE(bars->isAnimating());
    // At rest the time passed in makes no difference: all four bars stand at 4.
    EXPECT_EQ(EqualizerBars::heights(12.3, false), (std::array<double, 4> {4, 4, 4, 4}));
    rig.play(Status::playing);
    EXPECT_TRUE(bars->isAnimating());

    rig.reduceMotion.setReduce(true);
    EXPECT_FALSE(bars->isAnimating());
    rig.reduceMotion.setReduce(false);
    EXPECT_TRUE(bars->isAnimating());

    // The panel closed: nobody sees the bars, so no frames.
    bar->hide();
    EXPECT_FALSE(bars->isAnimating());
    bar->show();
    EXPECT_TRUE(bars->isAnimating());
    // The player quits: the bar is empty and nothing ticks.
    rig.players.quit(rig.player.id);
    EXPECT_FALSE(bars->isAnimating());
}

TEST(NowPlayingNotchBar, AKnownLengthShowsTimesInsteadOfBars)
{
    BarRig rig;
    // The position is in place before the track is published, so the bar starts from it: 65
    // seconds read 1:05, and 200 - 65 = 135 left read -2:15.
    rig.players.position = 65;
    rig.player.length = 200;
    rig.play(Status::playing);
    auto bar = rig.bar();
    bar->show();
    ASSERT_TRUE(bar->showsProgress());
    EXPECT_FALSE(bar->equalizer()->isVisible());
    EXPECT_FALSE(bar->equalizer()->isAnimating());
    EXPECT_EQ(bar->times(), std::make_pair(QStringLiteral("1:05"), QStringLiteral("-2:15")));
    rig.clock.advance(10s);
    EXPECT_EQ(bar->times(), std::make_pair(QStringLiteral("1:15"), QStringLiteral("-2:05")));
    // At the end the remaining time stops at zero.
    rig.clock.advance(600s);
    // The clock alone would put the position at 675 seconds; it is held at the length, 200 seconds
    // or 3:20.
    EXPECT_EQ(bar->times(), std::make_pair(QStringLiteral("3:20"), QStringLiteral("-0:00")));
}

TEST(NowPlayingNotchBar, ButtonsReachThePlayerAndPlayPauseFollowsTheTruth)
{
    BarRig rig;
    rig.play(Status::playing);
    auto bar = rig.bar();
    NowPlayingControls* controls = bar->controls();
    // The symbol shows what a click would do, so it is a pause sign while the player plays.
    EXPECT_EQ(controls->playPauseButton()->symbol(), QStringLiteral("pause.fill"));
    controls->nextButton()->click();
    controls->previousButton()->click();
    // Exactly two commands, in the order of the clicks. Asserted, because the entries are read by
    // index next.
    ASSERT_EQ(rig.players.sent.size(), 2);
    EXPECT_EQ(rig.players.sent.at(0).second, MediaPlayers::Command::next);
    EXPECT_EQ(rig.players.sent.at(1).second, MediaPlayers::Command::previous);

    // A player that refuses: the button goes back to what the player says.
    rig.players.controlsSucceed = false;
    controls->playPauseButton()->click();
    // The refused command was still sent; only its effect is missing, so the pause sign is back as
    // soon as the click returns.
    EXPECT_EQ(rig.players.sent.last().second, MediaPlayers::Command::playPause);
    EXPECT_EQ(controls->playPauseButton()->symbol(), QStringLiteral("pause.fill"));
    rig.players.controlsSucceed = true;
    // This time the player itself reports the pause, and the symbol changes without a click.
    rig.play(Status::paused);
    EXPECT_EQ(controls->playPauseButton()->symbol(), QStringLiteral("play.fill"));
}
