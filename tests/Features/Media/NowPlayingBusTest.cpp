/*
 * Runs the now-playing store against the real MPRIS adapter over a private session bus, with fake
 * players on the other end that the tests control. A change made on a fake crosses the bus to the
 * adapter, then reaches the store, so the tests wait for a state instead of expecting it at once.
 * Commands take the opposite way and are checked by the calls the fake recorded. Time comes from a
 * virtual clock that the tests advance by hand. The last two tests need no bus: they try the
 * artwork loader alone, with its address rules and its limits.
 */
#include "Core/BackgroundJobs.h"
#include "Features/Media/ArtworkLoader.h"
#include "Features/Media/NowPlayingStore.h"
#include "Features/Media/NowPlayingWidget.h"
#include "Platform/Linux/MprisMediaPlayers.h"
#include "support/FakeMprisPlayer.h"
#include "support/HttpFixtureServer.h"
#include "support/PngBytes.h"
#include "support/PrivateBus.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The id is made from a hash of the title, so a new title also means a new track id, while
// publishing the same title again keeps it. The length is in microseconds: the default 200'000'000
// is 200 seconds.
FakeMprisPlayer::Track track(const char* title, const char* artist = "Artist", qlonglong lengthUs = 200'000'000)
{
    FakeMprisPlayer::Track t;
    t.title = QString::fromUtf8(title);
    t.trackId = QStringLiteral("/org/example/track/") + QString::number(qHash(t.title));
    t.artists = {QString::fromUtf8(artist)};
    t.album = QStringLiteral("Album");
    t.lengthUs = lengthUs;
    return t;
}

// The store over the MPRIS adapter, both on a private bus, with players that
// tests start and stop.
class NowPlayingBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running, but TearDown still runs, so it has to
        // cope with a store and players that were never made.
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon";
    }
    void TearDown() override
    {
        // The store was built on references to the players and the artwork loader, so it goes
        // first. The loader itself stays until the fixture is destroyed, after the pool has been
        // drained.
        store.reset();
        players.reset();
        fakes.clear();
        // The job pool is shared by the whole process; waiting here keeps a picture job of one
        // test from running on into the next.
        BackgroundJobs::pool().waitForDone();
    }

    // Each fake gets a bus connection of its own, as a separate program would. The returned
    // reference stays good when more players are added, because the vector holds pointers and only
    // those move when it grows.
    FakeMprisPlayer& addPlayer(const QString& name, const QString& identity)
    {
        fakes.push_back(std::make_unique<FakeMprisPlayer>(bus.connect(name), name, identity));
        return *fakes.back();
    }
    // Call it before or after players are added: the tests do both, to cover players found at the
    // start and players whose news comes later. The one virtual clock fills both clock parameters,
    // so a single advance moves them together.
    void startStore(ArtworkLoader::Limits limits = {})
    {
        players = std::make_unique<MprisMediaPlayers>(bus.connect(QStringLiteral("kivo")));
        artwork = std::make_unique<ArtworkLoader>(limits);
        store = std::make_unique<NowPlayingStore>(*players, *artwork, clock, clock, [this] { ++layoutRefreshes; });
        store->start();
    }
    QString title() const { return store->track() ? store->track()->title : QString(); }
    bool waitForTitle(const char* expected)
    {
        return waitUntil([&] { return title() == QString::fromUtf8(expected); });
    }

    // The order of the members matters on destruction, which runs from the bottom up: the store
    // goes before the loader and the players it refers to, and the bus goes last.
    PrivateBus bus;
    VirtualClock clock;
    std::vector<std::unique_ptr<FakeMprisPlayer>> fakes;
    std::unique_ptr<MprisMediaPlayers> players;
    std::unique_ptr<ArtworkLoader> artwork;
    std::unique_ptr<NowPlayingStore> store;
    int layoutRefreshes = 0;
};

} // namespace

TEST_F(NowPlayingBus, PlayerAlreadyPlayingShowsAndFollowsTrackChanges)
{
    FakeMprisPlayer& player = addPlayer(QStringLiteral("quodlibet"), QStringLiteral("Quod Libet"));
    player.setPositionUs(42'000'000);
    // Position, track and status are all set before the store exists, so it has to ask for the
    // state of a running player; no change signal will bring it.
    player.setTrackAndStatus(track("Morning", "Ada"), QStringLiteral("Playing"));
    startStore();
    ASSERT_TRUE(waitForTitle("Morning"));
    EXPECT_EQ(store->player()->displayName, QStringLiteral("Quod Libet"));
    EXPECT_EQ(store->track()->artist, QStringLiteral("Ada"));
    EXPECT_EQ(store->track()->duration, 200.0);
    EXPECT_TRUE(store->isPlaying());
    EXPECT_TRUE(store->isVisible());
    // The position is read once the track shows.
    ASSERT_TRUE(waitUntil([&] { return store->anchorPosition() == 42.0; }));

    // The position is reset before the new track is announced, so a read prompted by the change
    // finds 0 and not the old 42 seconds.
    player.setPositionUs(0);
    player.setTrack(track("Evening", "Ada"));
    ASSERT_TRUE(waitForTitle("Evening"));
    ASSERT_TRUE(waitUntil([&] { return store->anchorPosition() == 0.0; }));
    // A jump inside the same track has to move the anchor too: 95'000'000 microseconds arrive as
    // 95.0 seconds.
    player.seek(95'000'000);
    ASSERT_TRUE(waitUntil([&] { return store->anchorPosition() == 95.0; }));
}

TEST_F(NowPlayingBus, PauseLingersThenHides)
{
    FakeMprisPlayer& player = addPlayer(QStringLiteral("rhythmbox"), QStringLiteral("Rhythmbox"));
    startStore();
    player.setTrackAndStatus(track("Song"), QStringLiteral("Playing"));
    ASSERT_TRUE(waitForTitle("Song"));
    player.setStatus(QStringLiteral("Paused"));
    // The pause must have reached the store before the clock moves, or the advance would be spent
    // before the lingering starts.
    ASSERT_TRUE(waitUntil([&] { return !store->isPlaying(); }));
    const int before = layoutRefreshes;
    // After 299 seconds the widget still shows, after 301 it is gone, so the limit lies around
    // five minutes. The layout count is compared over both steps: hiding asks for exactly one
    // refresh, and lingering for none.
    clock.advance(299s);
    EXPECT_TRUE(store->isVisible());
    clock.advance(2s);
    EXPECT_FALSE(store->isVisible());
    EXPECT_EQ(layoutRefreshes, before + 1);
    player.setStatus(QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([&] { return store->isVisible(); }));
}

TEST_F(NowPlayingBus, TwoPlayersFollowTheChoiceRuleAndQuittingClears)
{
    FakeMprisPlayer& first = addPlayer(QStringLiteral("first"), QStringLiteral("First"));
    FakeMprisPlayer& second = addPlayer(QStringLiteral("second"), QStringLiteral("Second"));
    startStore();
    first.setTrackAndStatus(track("One"), QStringLiteral("Playing"));
    ASSERT_TRUE(waitForTitle("One"));
    second.setTrackAndStatus(track("Two"), QStringLiteral("Paused"));
    // Give the paused player's news time to arrive; it must change nothing.
    ASSERT_TRUE(waitUntil([&] {
        const QList<MediaPlayerState> states = players->players();
        return std::any_of(states.cbegin(), states.cend(),
            [](const MediaPlayerState& state) { return state.title == QLatin1String("Two"); });
    }));
    // The adapter knows the second player by now; this delivers whatever is still queued for the
    // store, so the check below doesn't pass merely because the news was late.
    QCoreApplication::processEvents();
    EXPECT_EQ(title(), QStringLiteral("One"));
    // Both play now, and the one that started last wins.
    second.setStatus(QStringLiteral("Playing"));
    ASSERT_TRUE(waitForTitle("Two"));

    // The current player quits: the first one, still playing, takes over.
    second.quit();
    ASSERT_TRUE(waitForTitle("One"));
    first.quit();
    ASSERT_TRUE(waitUntil([&] { return !store->track(); }));
    EXPECT_FALSE(store->isVisible());
}

TEST_F(NowPlayingBus, ControlsReachThePlayer)
{
    FakeMprisPlayer& player = addPlayer(QStringLiteral("vlc"), QStringLiteral("VLC"));
    startStore();
    player.setTrackAndStatus(track("Song"), QStringLiteral("Playing"));
    ASSERT_TRUE(waitForTitle("Song"));
    // The store shows the expected result before the player has answered, which is why the next
    // check needs no wait. The wait after it proves that the command arrived as well.
    store->send(NowPlayingStore::Command::playPause);
    EXPECT_FALSE(store->isPlaying()); // at once
    ASSERT_TRUE(waitUntil([&] { return player.status() == QLatin1String("Paused"); }));
    store->send(NowPlayingStore::Command::next);
    store->send(NowPlayingStore::Command::previous);
    store->seek(30);
    // Four calls are the earlier PlayPause plus the three sent here back to back. The list must
    // also match in order, and the 30 seconds of the seek must arrive as 30000000 microseconds.
    ASSERT_TRUE(waitUntil([&] { return player.calls().size() == 4; }));
    EXPECT_EQ(player.calls(),
        (QStringList {QStringLiteral("PlayPause"), QStringLiteral("Next"), QStringLiteral("Previous"),
            QStringLiteral("SetPosition 30000000")}));
    ASSERT_TRUE(waitUntil([&] { return store->anchorPosition() == 30.0; }));
    EXPECT_FALSE(store->isPlaying());
}

TEST_F(NowPlayingBus, RefusedControlLeavesNoGuessBehind)
{
    FakeMprisPlayer& player = addPlayer(QStringLiteral("vlc"), QStringLiteral("VLC"));
    startStore();
    player.setTrackAndStatus(track("Song"), QStringLiteral("Playing"));
    ASSERT_TRUE(waitForTitle("Song"));
    player.setRefuseControls(true);
    store->send(NowPlayingStore::Command::playPause);
    EXPECT_FALSE(store->isPlaying());
    // The store was seen as not playing just above, so this can only come true by taking the guess
    // back. The player's own status never changed.
    ASSERT_TRUE(waitUntil([&] { return store->isPlaying(); }));
    EXPECT_EQ(player.status(), QStringLiteral("Playing"));
}

TEST_F(NowPlayingBus, ArtworkFromAFileAndFromTheServerIsReduced)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cover.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(600, 300));
    file.close();

    HttpFixtureServer server;
    server.on("GET", QStringLiteral("/cover.png"), HttpFixtureServer::Answer {200, {}, pngBytes(100, 480)});

    FakeMprisPlayer& player = addPlayer(QStringLiteral("local"), QStringLiteral("Local"));
    ArtworkLoader::Limits limits;
    // The fixture server speaks plain HTTP on this machine, which the loader refuses by default.
    limits.allowLoopbackHttp = true;
    startStore(limits);
    FakeMprisPlayer::Track first = track("From file");
    first.artUrl = QUrl::fromLocalFile(path).toString();
    player.setTrackAndStatus(first, QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([&] { return !store->artwork().isNull(); }));
    // Reduced to fit 240 by 240 with the proportions kept: 600x300 is scaled by 0.4 to 240x120.
    // The server's 100x480 picture below is limited by its height instead, and scaled by 0.5 to
    // 50x240.
    EXPECT_EQ(store->artwork().size(), QSize(240, 120));

    FakeMprisPlayer::Track second = track("From server");
    second.artUrl = server.url(QStringLiteral("/cover.png")).toString();
    player.setTrack(second);
    ASSERT_TRUE(waitForTitle("From server"));
    // The old picture goes with the old track: by now there is none yet, or
    // already the new one when the server answered quickly.
    EXPECT_NE(store->artwork().size(), QSize(240, 120));
    ASSERT_TRUE(waitUntil([&] { return !store->artwork().isNull(); }));
    EXPECT_EQ(store->artwork().size(), QSize(50, 240));
}

TEST_F(NowPlayingBus, OversizedMetadataIsCutBeforeItIsShown)
{
    // A player may publish a title of megabytes, again every second: only
    // what a widget can show reaches the store.
    FakeMprisPlayer& player = addPlayer(QStringLiteral("flood"), QStringLiteral("Flood"));
    startStore();
    FakeMprisPlayer::Track flood = track("");
    flood.title = QString(10 * 1024 * 1024, QLatin1Char('t'));
    // A character of two halves where the cut falls.
    flood.title.replace(MediaPlayerState::maxTextLength - 1, 2, QStringLiteral("\U0001F3B5"));
    flood.artists = QStringList(20000, QStringLiteral("Ada"));
    flood.album = QString(100000, QLatin1Char('a'));
    flood.artUrl = QStringLiteral("https://img.example.org/") + QString(100000, QLatin1Char('x'));
    player.setTrackAndStatus(flood, QStringLiteral("Playing"));
    // Megabytes have to cross the bus before the track appears, hence the wait limit of its own.
    ASSERT_TRUE(waitUntil([&] { return store->track().has_value(); }, 20000));
    const NowPlayingTrack& shown = *store->track();
    // Cut before the character that would have been split.
    EXPECT_EQ(shown.title.size(), MediaPlayerState::maxTextLength - 1);
    // Nothing but the letter t may be left, which rules out a stray half of the split character.
    EXPECT_EQ(shown.title.count(QLatin1Char('t')), shown.title.size());
    EXPECT_LE(shown.artist.size(), MediaPlayerState::maxTextLength);
    EXPECT_TRUE(shown.artist.startsWith(QStringLiteral("Ada, Ada")));
    EXPECT_LE(shown.album.size(), MediaPlayerState::maxTextLength);
    for (const MediaPlayerState& state : players->players())
        EXPECT_TRUE(state.artUrl.isEmpty()); // an address cut short would name another picture
}

TEST_F(NowPlayingBus, ThePlayersIconFromItsDesktopFileBadgesTheArtwork)
{
    // The player names its desktop file; the icon that file names is
    // drawn on the artwork's corner.
    QTemporaryDir desktop;
    const QString icon = desktop.filePath(QStringLiteral("badged.png"));
    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(icon, "PNG"));
    QDir().mkpath(desktop.filePath(QStringLiteral("applications")));
    QFile entry(desktop.filePath(QStringLiteral("applications/badged.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Badged\nIcon=" + icon.toUtf8() + "\n");
    entry.close();

    FakeMprisPlayer& player = addPlayer(QStringLiteral("badged"), QStringLiteral("Badged"));
    // Built by hand instead of through startStore, because the adapter needs an index that looks
    // in the temporary folder and not in the system's own.
    players = std::make_unique<MprisMediaPlayers>(bus.connect(QStringLiteral("kivo")),
        DesktopEntryIndex({desktop.filePath(QStringLiteral("applications"))}, {desktop.path()}));
    artwork = std::make_unique<ArtworkLoader>();
    store = std::make_unique<NowPlayingStore>(*players, *artwork, clock, clock, [] {});
    store->start();
    player.setTrackAndStatus(track("Song"), QStringLiteral("Playing"));
    ASSERT_TRUE(waitUntil([&] { return !store->playerIcon().isNull(); }));

    NowPlayingWidget widget(Palette {}, *store, clock, clock);
    widget.resize(widget.sizeHint());
    QImage drawn(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent, and drawing without the window background, a pixel that no part
    // paints stays empty. Red found there must come from the badge.
    drawn.fill(Qt::transparent);
    widget.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // Beyond the artwork's corner, where only the badge reaches.
    const QColor corner = drawn.pixelColor(66, 70);
    // The bounds leave room for smoothing at the edges, while the low green rules out white or
    // grey.
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.green(), 60);
}

TEST(ArtworkLoader, OnlyHttpsAndLocalFilesAreFetchedWithinBounds)
{
    ArtworkLoader loader;
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {{"https://img.example.org/a.jpg", true}, {"file:///tmp/a.png", true},
        {"http://img.example.org/a.jpg", false}, {"http://127.0.0.1:8080/a.png", false},
        {"ftp://img.example.org/a.jpg", false}, {"data:image/png;base64,AAAA", false}, {"", false}};
    // Only the address is judged here, nothing is fetched. Plain HTTP is refused even for this
    // machine under the default limits.
    for (const auto& c : cases)
        EXPECT_EQ(loader.accepts(QUrl(QString::fromUtf8(c.url))), c.accepted) << c.url;

    // A body past the size cap and an answer that never comes both end with no picture.
    HttpFixtureServer server;
    server.on("GET", QStringLiteral("/big.png"), HttpFixtureServer::Answer {200, {}, QByteArray(4096, 'x')});
    server.on("GET", QStringLiteral("/slow.png"), HttpFixtureServer::Answer {200, {}, pngBytes(10, 10), 0, true});
    ArtworkLoader::Limits limits;
    limits.allowLoopbackHttp = true;
    limits.maxBytes = 1024;
    limits.timeoutMs = 300;
    ArtworkLoader bounded(limits);
    int answers = 0;
    bool anyPicture = false;
    for (const char* path : {"/big.png", "/slow.png"}) {
        bounded.load(server.url(QString::fromUtf8(path)), [&](const QImage& image) {
            ++answers;
            anyPicture = anyPicture || !image.isNull();
        });
    }
    // Both answers must be in before the pictures are judged: the flag starts out false, so it
    // would prove nothing if no callback had run.
    ASSERT_TRUE(waitUntil([&] { return answers == 2; }));
    EXPECT_FALSE(anyPicture);
    BackgroundJobs::pool().waitForDone();
}

TEST(ArtworkLoader, LocalArtworkIsReadOnlyFromARegularFile)
{
    // A player names its picture by any path it likes: a named pipe with no
    // writer would hold a reading thread for good, a folder or a device
    // has no picture to give.
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("cover.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = folder.filePath(QStringLiteral("big.png"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(300, 300));
    file.close();
    ArtworkLoader::Limits limits;
    limits.maxBytes = 64;
    ArtworkLoader loader(limits);
    int answers = 0;
    bool anyPicture = false;
    // The first three are not regular files. The last one is, and holds a real picture, so it is
    // turned down for its size alone: 300x300 pixels take more than the 64 bytes allowed.
    for (const QString& path : {fifo, folder.path(), QStringLiteral("/dev/zero"), big}) {
        loader.load(QUrl::fromLocalFile(path), [&](const QImage& image) {
            ++answers;
            anyPicture = anyPicture || !image.isNull();
        });
    }
    // The result is kept and checked later, since an assertion here would leave the test before
    // the pipe is released.
    const bool answered = waitUntil([&] { return answers == 4; }, 3000);
    // Let a reader stuck on the pipe go, so a failing run still ends.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(anyPicture);
    BackgroundJobs::pool().waitForDone();
}
