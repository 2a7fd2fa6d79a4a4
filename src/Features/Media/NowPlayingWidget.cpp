/*
 * Paints the current track from the store: artwork on the left, with the title, subtitle and
 * progress at fixed offsets to its right. The widget keeps no copy of the track. A store change
 * runs follow(), which requests a repaint, emits contentChanged() and decides whether a one-second
 * ticker is needed; paintEvent() then reads the store afresh and asks it for the position at the
 * clock's current time. The size hint and the painting share one set of constants, so the space
 * asked for matches the rows drawn.
 */
#include "Features/Media/NowPlayingWidget.h"

#include "Features/Media/MediaUI.h"
#include "Features/Media/NowPlayingStore.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "Ui/Framing/InlineSeparator.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kNowPlayingGap = 14;
constexpr double kTitleHeight = 22;
constexpr double kSubtitleTop = kTitleHeight + 2;
constexpr double kSubtitleHeight = 17;
constexpr double kProgressTop = kSubtitleTop + kSubtitleHeight + 9;
// Bar, gap and row of times: 3 + 4 + 14 = 21. With the bar at 24 + 17 + 9 = 50, the text column
// ends at 71. paintEvent() repeats the 3, 7 and 14 as literals, so they must change along with
// this sum.
constexpr double kProgressHeight = 3 + 4 + 14;
constexpr double kArtworkSize = 64;
constexpr double kTextWidth = 240;

} // namespace

// The store, clock and scheduler are held by reference and must outlive the widget.
NowPlayingWidget::NowPlayingWidget(
    const Palette& palette, NowPlayingStore& store, Clock& clock, Scheduler& scheduler, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_store(store)
    , m_clock(clock)
    , m_scheduler(scheduler)
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_store, &NowPlayingStore::changed, this, &NowPlayingWidget::follow);
    // The signal reports only later changes; a track already playing gets its ticker from this
    // first call.
    follow();
}

// Defined here because the header only forward-declares TimerHandle, and the unique_ptr needs the
// complete type to delete it.
NowPlayingWidget::~NowPlayingWidget() = default;

QString NowPlayingWidget::subtitle() const
{
    if (!m_store.track())
        return {};
    return InlineSeparator::join({m_store.track()->artist, m_store.track()->album});
}

// paintEvent() relies on this check before it dereferences the duration and divides by it.
bool NowPlayingWidget::showsProgress() const
{
    return m_store.track() && m_store.track()->duration && m_store.anchorPosition();
}

QString NowPlayingWidget::statusText() const
{
    return m_store.isPlaying() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

// 64 + 14 + 240 + 6 gives a width of 324; the taller of artwork (64) and text (71), plus 6, gives
// a height of 77.
QSize NowPlayingWidget::sizeHint() const
{
    const double height = std::max(kArtworkSize, kProgressTop + kProgressHeight);
    return QSize(int(kArtworkSize + kNowPlayingGap + kTextWidth + 6), int(std::ceil(height + 6)));
}

void NowPlayingWidget::follow()
{
    // The progress moves only while playing; paused, nothing needs a tick.
    if (m_store.isPlaying() && showsProgress()) {
        // A ticker already running is kept, so a store change in mid-track does not restart its
        // second.
        if (!m_ticker)
            m_ticker = m_scheduler.repeating(std::chrono::seconds(1), [this] {
                update();
                Q_EMIT contentChanged();
            });
    } else {
        m_ticker.reset();
    }
    update();
    Q_EMIT contentChanged();
}

void NowPlayingWidget::paintArtwork(QPainter& painter, const QRectF& square) const
{
    const MediaUI::ArtworkStyle style {12.0, 0.35, 0.12, square.width() * 0.34, 0.75};
    MediaUI::paintArtwork(painter, square, m_store.artwork(), m_palette, style);
    if (!m_store.isPlaying()) {
        // The circle is 30 pixels wide about the centre, 17 to 47 on a 64-pixel square; the inset
        // of 8 leaves 14 by 14 for the icon.
        const QRectF badge(square.center().x() - 15, square.center().y() - 15, 30, 30);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MediaUI::faded(Qt::black, 0.45));
        painter.drawEllipse(badge);
        Icons::paint(
            painter, badge.adjusted(8, 8, -8, -8), QStringLiteral("pause.fill"), MediaUI::faded(Qt::white, 0.9));
    }
}

void NowPlayingWidget::paintEvent(QPaintEvent*)
{
    if (!m_store.track() || !m_store.player())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double art = kArtworkSize;
    const double textHeight = kProgressTop + kProgressHeight;
    // Centres the artwork against the text: (71 - 64) / 2 = 3.5. The floor of 0 keeps its top
    // inside the widget should the text column become the shorter one.
    const double artTop = std::max(0.0, (textHeight - art) / 2);
    paintArtwork(painter, QRectF(0, artTop, art, art));

    const double left = art + kNowPlayingGap;
    const double width = kTextWidth;
    const QFont titleFont = Fonts::font(17, QFont::Medium, Fonts::Design::rounded);
    painter.setFont(titleFont);
    painter.setPen(MediaUI::faded(m_palette.text, 0.95));
    painter.drawText(QRectF(left, 0, width, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(titleFont).elidedText(m_store.track()->title, Qt::ElideRight, width));
    const QFont subtitleFont = Fonts::font(13, QFont::Normal, Fonts::Design::rounded);
    painter.setFont(subtitleFont);
    painter.setPen(m_palette.textAt(0.55));
    painter.drawText(QRectF(left, kSubtitleTop, width, kSubtitleHeight),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(subtitleFont).elidedText(subtitle(), Qt::ElideRight, width));

    if (showsProgress()) {
        const double duration = *m_store.track()->duration;
        const double position = m_store.position(m_clock.now()).value_or(0.0);
        MediaUI::paintProgress(painter, QRectF(left, kProgressTop, width, 3), position / duration, m_palette);
        const QFont timeFont = Fonts::withMonospacedDigits(Fonts::font(10.5, QFont::Medium, Fonts::Design::rounded));
        painter.setFont(timeFont);
        painter.setPen(m_palette.textAt(0.45));
        const QRectF times(left, kProgressTop + 7, width, 14);
        painter.drawText(times, Qt::AlignLeft | Qt::AlignVCenter, MediaUI::clock(position));
        // The time left is held at zero when the position runs past the stated duration.
        painter.drawText(times, Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("-") + MediaUI::clock(std::max(duration - position, 0.0)));
    } else {
        painter.setFont(Fonts::font(11, QFont::Medium, Fonts::Design::rounded));
        painter.setPen(m_palette.textAt(0.4));
        painter.drawText(QRectF(left, kProgressTop, width, 14), Qt::AlignLeft | Qt::AlignVCenter, statusText());
    }
}
