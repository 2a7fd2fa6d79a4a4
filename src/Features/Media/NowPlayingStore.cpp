/*
 * Turns the reports of many media players into one current player and track. handle() filters a
 * report, settles title, artist and track id, and passes them to apply(), which stores them, emits
 * changed() and then asks for a position, artwork or icon where needed. Those answers come back
 * through callbacks that first check whether they still concern the current state. The position is
 * not polled: an anchor value and its date are kept and position() extrapolates from them, so the
 * anchor must be brought up to date before the play state flips. Nothing is followed until start()
 * is called.
 */
#include "Features/Media/NowPlayingStore.h"

#include "Core/TimeSpan.h"
#include "Features/Media/ArtworkLoader.h"
#include "Platform/Clock.h"
#include "Platform/MprisNames.h"
#include "Platform/Scheduler.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The hide refresh comes just after the linger has run out.
constexpr qint64 kHideDelayMs = NowPlayingStore::lingerMs + 1000;

// Matched in playerFor() in two ways: the bus name's program part must equal an entry, while the
// desktop entry need only begin with one, so "google-chrome-beta" counts through "google-chrome".
const QStringList& browserNames()
{
    static const QStringList names {QStringLiteral("firefox"), QStringLiteral("chromium"), QStringLiteral("chrome"),
        QStringLiteral("google-chrome"), QStringLiteral("brave"), QStringLiteral("microsoft-edge"),
        QStringLiteral("vivaldi"), QStringLiteral("opera"), QStringLiteral("epiphany"), QStringLiteral("librewolf")};
    return names;
}

bool isVideoPage(const QString& url)
{
    return url.contains(QLatin1String("youtube.com/watch")) || url.contains(QLatin1String("music.youtube.com"))
        || url.contains(QLatin1String("youtube.com/shorts"));
}

bool isMusicPage(const QString& url)
{
    return url.contains(QLatin1String("music.youtube.com"));
}

QString trimmedOfSpaces(QString text)
{
    while (!text.isEmpty() && (text.front() == QLatin1Char(' ') || text.front() == QLatin1Char('\t')))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t')))
        text.chop(1);
    return text;
}

} // namespace

NowPlayingStore::NowPlayingStore(MediaPlayers& players, ArtworkLoader& artwork, Clock& clock, Scheduler& scheduler,
    std::function<void()> refreshLayout, QObject* parent)
    : QObject(parent)
    , m_players(players)
    , m_artworkLoader(artwork)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_refreshLayout(std::move(refreshLayout))
    , m_anchorDate(clock.now())
{
}

NowPlayingStore::~NowPlayingStore() = default;

void NowPlayingStore::start()
{
    // A second round of connections would make each report run its handler twice.
    if (m_started)
        return;
    m_started = true;
    connect(&m_players, &MediaPlayers::playerChanged, this, &NowPlayingStore::handle);
    connect(&m_players, &MediaPlayers::playerGone, this, &NowPlayingStore::handleGone);
    connect(&m_players, &MediaPlayers::playerSeeked, this, &NowPlayingStore::handleSeeked);
    takeUpAnotherPlayer();
}

NowPlayingPlayer NowPlayingStore::playerFor(const MediaPlayerState& state)
{
    NowPlayingPlayer player;
    player.id = state.id;
    // "org.mpris.MediaPlayer2.firefox.instance_1_23" names the program "firefox".
    const QString program = state.id.section(QLatin1Char('.'), 3, 3);
    player.displayName = state.identity.isEmpty() ? program : state.identity;
    player.iconPath = state.iconPath;
    const QString entry = state.desktopEntry.toLower();
    player.isBrowser = std::any_of(browserNames().cbegin(), browserNames().cend(),
        [&](const QString& name) { return program.toLower() == name || entry.startsWith(name); });
    return player;
}

bool NowPlayingStore::isVisible() const
{
    if (!m_track || !m_player)
        return false;
    // The limit itself is excluded: paused for 299,999 ms is still visible, for 300,000 ms no
    // longer. Track and player stay set after that, so hiding is purely a matter of this test.
    return m_isPlaying || m_lastActivity.msecsTo(m_clock.now()) < lingerMs;
}

std::optional<double> NowPlayingStore::position(const QDateTime& at) const
{
    if (!m_anchorPosition)
        return std::nullopt;
    // An anchor of 60 s read 5 s ago gives 65 while playing and 60 while paused. With a length of
    // 62 s the playing case stops at 62.
    double position = *m_anchorPosition;
    if (m_isPlaying)
        position += TimeSpan::seconds(m_anchorDate, at);
    if (m_track && m_track->duration && *m_track->duration > 0 && position > *m_track->duration)
        return m_track->duration;
    return position;
}

std::pair<QString, QString> NowPlayingStore::parseTitle(const QString& title, bool music)
{
    QString text = trimmedOfSpaces(title);
    // Drops a leading count in brackets: "(3) Song - YouTube" becomes "Song - YouTube" before the
    // endings are looked at.
    if (text.startsWith(QLatin1Char('(')) && text.contains(QLatin1Char(')')))
        text = trimmedOfSpaces(text.mid(text.indexOf(QLatin1Char(')')) + 1));
    // The numbers chopped here and below are the lengths of the endings just tested, 16 and 10
    // characters.
    if (text.endsWith(QLatin1String(" - YouTube Music")))
        text.chop(16);
    if (text.endsWith(QLatin1String(" - YouTube")))
        text.chop(10);
    // A tab that shows just the site's name has no track title. The empty pair tells handle() to
    // put its own texts in place.
    if (text.isEmpty() || text == QLatin1String("YouTube Music") || text == QLatin1String("YouTube"))
        return {};
    if (music) {
        // "Song • Artist • Album" gives "Song" and "Artist"; parts after the second are dropped.
        const QStringList parts = text.split(QStringLiteral(" \u2022 "));
        if (parts.size() > 1)
            return {parts.at(0), parts.at(1)};
    }
    return {text, QString()};
}

std::optional<QString> NowPlayingStore::videoId(const QString& url)
{
    const QUrl parsed(url);
    // The query item is tried first; an address without one falls through to the path.
    if (parsed.isValid()) {
        const QString v = QUrlQuery(parsed).queryItemValue(QStringLiteral("v"));
        if (!v.isEmpty())
            return v;
    }
    const qsizetype shorts = url.lastIndexOf(QLatin1String("/shorts/"));
    // The 8 skips "/shorts/" itself, and the cut at the question mark drops a query:
    // "/shorts/abc?x=1" gives "abc".
    if (shorts >= 0)
        return url.mid(shorts + 8).section(QLatin1Char('?'), 0, 0);
    return std::nullopt;
}

void NowPlayingStore::handle(const MediaPlayerState& state)
{
    const NowPlayingPlayer player = playerFor(state);
    const bool isCurrent = m_player && m_player->id == player.id;
    if (state.status == MediaPlayerState::Status::stopped) {
        // A stop from a player that is not current changes nothing. When the current one stops,
        // the state is emptied first, because takeUpAnotherPlayer() does nothing while a player is
        // set. That call hands back only playing states, so it cannot reach this branch again.
        if (!m_player || isCurrent) {
            clear();
            takeUpAnotherPlayer();
        }
        return;
    }
    const bool playing = state.status == MediaPlayerState::Status::playing;
    // A second player that is not playing never displaces one that is.
    if (m_player && !isCurrent && m_isPlaying && !playing)
        return;

    QString title = state.title;
    QString artist = state.artist;
    const bool videoPage = player.isBrowser && isVideoPage(state.url);
    if (videoPage && artist.isEmpty()) {
        // Pages without media metadata publish the tab's title.
        std::tie(title, artist) = parseTitle(title, isMusicPage(state.url));
        if (title.isEmpty()) {
            title = isMusicPage(state.url) ? QStringLiteral("YouTube Music") : QStringLiteral("YouTube");
            artist = QStringLiteral("In ") + player.displayName;
        }
        if (artist.isEmpty())
            artist = isMusicPage(state.url) ? QStringLiteral("YouTube Music") : QStringLiteral("YouTube");
    }
    // A report without a title is ignored, and what was shown before stays.
    if (title.isEmpty())
        return;

    NowPlayingTrack track;
    track.title = title;
    track.artist = artist;
    track.album = state.album;
    track.duration = state.length;
    const std::optional<QString> video = videoPage ? videoId(state.url) : std::nullopt;
    // The id decides in apply() whether this is still the same track. A video page goes by its
    // video, so a tab title that changes during playback does not restart the position. Other
    // players go by their own track id, and without a usable one by title, artist and album
    // joined.
    if (videoPage)
        track.id = QStringLiteral("yt:") + video.value_or(state.url);
    else if (!state.trackId.isEmpty() && state.trackId != MprisNames::noTrack)
        track.id = player.id + QLatin1Char(':') + state.trackId;
    else
        track.id = player.id + QLatin1Char(':') + title + QLatin1Char('|') + artist + QLatin1Char('|') + state.album;

    QString artUrl = state.artUrl;
    // The site's thumbnail serves only when the player names no artwork and the address yielded a
    // video id.
    if (artUrl.isEmpty() && video)
        artUrl = QStringLiteral("https://i.ytimg.com/vi/") + *video + QStringLiteral("/mqdefault.jpg");
    // The "no track" object is passed on as empty text, which makes seek() do nothing.
    apply(
        player, track, playing, std::nullopt, state.trackId == MprisNames::noTrack ? QString() : state.trackId, artUrl);
}

void NowPlayingStore::apply(const NowPlayingPlayer& player, const NowPlayingTrack& track, bool playing,
    std::optional<double> position, const QString& trackObject, const QString& artUrl)
{
    // Taken before any field changes, since isVisible() reads the very fields that are set below.
    const bool wasVisible = isVisible();
    const QDateTime now = m_clock.now();
    const bool sameTrack = m_track && m_player && m_track->id == track.id && m_player->id == player.id;
    // Compared with the old play state, so it has to come before m_isPlaying is overwritten.
    const bool stateChanged = !sameTrack || playing != m_isPlaying;
    if (sameTrack) {
        // position() still sees the old play state here. With an anchor of 60 s set 5 s ago, a
        // pause stores 65 and stays there; with m_isPlaying already false it would fall back to
        // 60.
        const std::optional<double> reached = position ? position : this->position(now);
        if (reached) {
            m_anchorPosition = reached;
            m_anchorDate = now;
        }
    } else {
        // Position requests still under way for the earlier track carry the old number and are
        // dropped when they answer.
        ++m_generation;
        m_artwork = QImage();
        // With no id recorded, the comparison further down fails and the new track's artwork is
        // requested.
        m_artworkTrackId.clear();
        // A playing track is taken to start at zero until the player answers. A paused one may
        // stand anywhere, so its position stays unknown.
        m_anchorPosition = position ? position : (playing ? std::optional<double>(0.0) : std::nullopt);
        m_anchorDate = now;
    }
    const bool newIcon = !m_player || m_player->iconPath != player.iconPath;
    m_player = player;
    m_track = track;
    m_trackObject = trackObject;
    m_isPlaying = playing;
    // Any report that gets this far counts as activity, so a paused track's linger starts over
    // with it.
    m_lastActivity = now;
    scheduleHide();
    Q_EMIT changed();
    refreshLayoutIfVisibilityChanged(wasVisible);
    if (stateChanged)
        readPosition();
    if (m_artworkTrackId != track.id) {
        m_artworkTrackId = track.id;
        loadArtwork(artUrl);
    }
    if (newIcon)
        loadPlayerIcon();
}

void NowPlayingStore::loadPlayerIcon()
{
    // Emptied before the request, so the former player's icon does not stand beside the new one
    // while the load runs.
    m_playerIcon = QImage();
    const QString path = m_player->iconPath;
    if (path.isEmpty())
        return;
    // The loader may answer after the store is gone; the guarded pointer is then null and the
    // callback returns.
    QPointer<NowPlayingStore> self(this);
    m_artworkLoader.load(QUrl::fromLocalFile(path), [self, path](const QImage& image) {
        // An answer for a player that has since changed is dropped.
        if (!self || !self->m_player || self->m_player->iconPath != path)
            return;
        self->m_playerIcon = image;
        Q_EMIT self->changed();
    });
}

void NowPlayingStore::readPosition()
{
    // Players do not announce the position as it moves; one reading after
    // each change of track or play state anchors the extrapolation.
    const quint64 generation = m_generation;
    const QString id = m_player->id;
    const bool playing = m_isPlaying;
    QPointer<NowPlayingStore> self(this);
    m_players.requestPosition(id, [self, generation, id, playing](std::optional<double> seconds) {
        // A reading is used only if track, player and play state are as they were when it was
        // asked for. An empty answer leaves the present anchor alone.
        if (!self || !seconds || self->m_generation != generation || !self->m_player || self->m_player->id != id
            || self->m_isPlaying != playing)
            return;
        // Dated at the moment of the answer, because that is when the extrapolation takes over.
        self->m_anchorPosition = seconds;
        self->m_anchorDate = self->m_clock.now();
        Q_EMIT self->changed();
    });
}

void NowPlayingStore::loadArtwork(const QString& artUrl)
{
    if (artUrl.isEmpty())
        return;
    const QString trackId = m_track->id;
    QPointer<NowPlayingStore> self(this);
    m_artworkLoader.load(QUrl(artUrl), [self, trackId](const QImage& image) {
        // An answer for a track that has since changed is dropped.
        if (!self || !self->m_track || self->m_track->id != trackId)
            return;
        self->m_artwork = image;
        Q_EMIT self->changed();
    });
}

void NowPlayingStore::handleGone(const QString& id)
{
    if (!m_player || m_player->id != id)
        return;
    clear();
    takeUpAnotherPlayer();
}

void NowPlayingStore::handleSeeked(const QString& id, double seconds)
{
    if (!m_player || m_player->id != id)
        return;
    // The date moves with the value; with the old date, the time played before the seek would be
    // added on top.
    m_anchorPosition = seconds;
    m_anchorDate = m_clock.now();
    Q_EMIT changed();
}

void NowPlayingStore::takeUpAnotherPlayer()
{
    // With no player current, one that is already playing shows at once
    // rather than at its next change.
    if (m_player)
        return;
    const QList<MediaPlayerState> players = m_players.players();
    for (const MediaPlayerState& state : players) {
        // The first playing one in the list's order is taken. Paused players are passed over, so
        // the store can stay empty while some are running.
        if (state.status == MediaPlayerState::Status::playing) {
            handle(state);
            return;
        }
    }
}

void NowPlayingStore::clear()
{
    const bool wasVisible = isVisible();
    const bool hadPlayer = m_player.has_value();
    // Makes answers still under way for the cleared track fail their check, even if the same
    // player comes back at once.
    ++m_generation;
    m_player.reset();
    m_track.reset();
    m_trackObject.clear();
    m_isPlaying = false;
    m_artwork = QImage();
    m_artworkTrackId.clear();
    m_playerIcon = QImage();
    m_anchorPosition.reset();
    m_hide.reset();
    // Without a player there was nothing to lose, so a stop reported to an empty store sends no
    // signal.
    if (hadPlayer)
        Q_EMIT changed();
    // With the track gone isVisible() is false, so having been visible is already a change and
    // needs no second test.
    if (wasVisible && m_refreshLayout)
        m_refreshLayout();
}

void NowPlayingStore::scheduleHide()
{
    // The old countdown is dropped in either case: playing needs none, and a paused track gets a
    // full new one.
    m_hide.reset();
    if (m_isPlaying)
        return;
    m_hide = m_scheduler.singleShot(std::chrono::milliseconds(kHideDelayMs), [this] {
        // Time running out produces no player report, so this is what makes listeners ask
        // isVisible() again.
        Q_EMIT changed();
        if (m_refreshLayout)
            m_refreshLayout();
    });
}

void NowPlayingStore::refreshLayoutIfVisibilityChanged(bool wasVisible)
{
    if (isVisible() != wasVisible && m_refreshLayout)
        m_refreshLayout();
}

NowPlayingStore::Snapshot NowPlayingStore::snapshot() const
{
    return Snapshot {m_isPlaying, m_anchorPosition, m_anchorDate, m_lastActivity};
}

void NowPlayingStore::send(Command command)
{
    if (!m_player)
        return;
    const QString id = m_player->id;
    const quint64 generation = m_generation;
    // Filled for play/pause only. Other commands guess nothing, so a refusal leaves nothing to
    // undo.
    std::optional<Snapshot> before;
    if (command == Command::playPause) {
        before = snapshot();
        const QDateTime now = m_clock.now();
        // Extrapolated while the old play state still holds, then frozen or run on from here once
        // the flag flips. The player's own report later finds the state already matching.
        m_anchorPosition = position(now);
        m_anchorDate = now;
        m_isPlaying = !m_isPlaying;
        m_lastActivity = now;
        scheduleHide();
        Q_EMIT changed();
    }
    QPointer<NowPlayingStore> self(this);
    m_players.send(id, command, [self, generation, id, before](bool ok) {
        // If track or player changed meanwhile, the snapshot belongs to something no longer shown
        // and is not put back.
        if (ok || !before || !self || self->m_generation != generation || !self->m_player || self->m_player->id != id)
            return;
        // The player refused: nothing of the guess stays, and the play state
        // is what the player itself last said.
        const bool wasVisible = self->isVisible();
        self->m_isPlaying = before->isPlaying;
        // Value and date go back together. An anchor of 60 s at second 0, guessed paused at second
        // 10, held 70; after a refusal at second 11 it is 60 at second 0 again, which gives 71
        // while playing.
        self->m_anchorPosition = before->anchorPosition;
        self->m_anchorDate = before->anchorDate;
        self->m_lastActivity = before->lastActivity;
        // Overrides the snapshot where the player is still listed, since it may have reported a
        // new state while the command was under way.
        for (const MediaPlayerState& state : self->m_players.players()) {
            if (state.id == id)
                self->m_isPlaying = state.status == MediaPlayerState::Status::playing;
        }
        // Runs after the play state is settled, as it decides by that flag whether a countdown is
        // needed.
        self->scheduleHide();
        Q_EMIT self->changed();
        self->refreshLayoutIfVisibilityChanged(wasVisible);
    });
}

void NowPlayingStore::seek(double seconds)
{
    // Without a track object there is nothing to address the seek to, so the call is dropped.
    if (!m_player || m_trackObject.isEmpty())
        return;
    // Negative targets become zero. The anchor is not moved here; it follows when the player
    // reports the seek to handleSeeked().
    m_players.setPosition(m_player->id, m_trackObject, std::max(seconds, 0.0), [](bool) {});
}
