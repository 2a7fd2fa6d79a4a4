/*
 * Places the previous, play/pause and next buttons by hand in a fixed-size row. Clicks go to the
 * store as commands, and the play/pause symbol changes only when the store reports its state
 * through changed, not on the click itself.
 */
#include "Features/Media/NowPlayingControls.h"

#include "Features/Media/NotchIconButton.h"
#include "Features/Media/NowPlayingStore.h"

#include <cmath>

NowPlayingControls::NowPlayingControls(NowPlayingStore& store, const Palette& palette, Sizes sizes, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_sizes(sizes)
    , m_previous(new NotchIconButton(QStringLiteral("backward.fill"), sizes.side, sizes.sideIcon, false, palette,
          QStringLiteral("Previous"), this))
    , m_playPause(new NotchIconButton(
          QStringLiteral("play.fill"), sizes.main, sizes.mainIcon, true, palette, QStringLiteral("Play"), this))
    , m_next(new NotchIconButton(
          QStringLiteral("forward.fill"), sizes.side, sizes.sideIcon, false, palette, QStringLiteral("Next"), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Centres the smaller buttons on the main one. With main 40, side 28 and spacing 12, sideTop
    // is 6, the buttons start at x 0, 40 and 92, and sizeHint gives 120 by 40.
    const int sideTop = int(std::lround((sizes.main - sizes.side) / 2));
    m_previous->move(0, sideTop);
    m_playPause->move(int(sizes.side + sizes.spacing), 0);
    m_next->move(int(sizes.side + sizes.spacing + sizes.main + sizes.spacing), sideTop);
    setFixedSize(sizeHint());
    connect(m_previous, &QAbstractButton::clicked, this, [this] { m_store.send(NowPlayingStore::Command::previous); });
    connect(
        m_playPause, &QAbstractButton::clicked, this, [this] { m_store.send(NowPlayingStore::Command::playPause); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { m_store.send(NowPlayingStore::Command::next); });
    connect(&m_store, &NowPlayingStore::changed, this, &NowPlayingControls::follow);
    // Picks up the current state at once, since the store may already be playing before its next
    // signal.
    follow();
}

QSize NowPlayingControls::sizeHint() const
{
    return QSize(int(std::ceil(2 * m_sizes.side + m_sizes.main + 2 * m_sizes.spacing)), int(std::ceil(m_sizes.main)));
}

void NowPlayingControls::follow()
{
    const bool playing = m_store.isPlaying();
    // setSymbol returns early when nothing differs, so store changes unrelated to playback cost no
    // repaint here.
    m_playPause->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
        playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
}
