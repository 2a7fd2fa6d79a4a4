/*
 * Paints a one-row media bar and carries two child widgets on it, the transport buttons and the
 * equalizer. The store holds the state: its changed signal runs follow(), which decides what is
 * visible, starts or drops a one-second ticker, places the children and asks for a repaint.
 * paintEvent() then reads the store again and works out the position from the clock, so no copy of
 * the track is kept here. The middle room depends on where the buttons sit, so place() moves the
 * buttons before it asks for middle().
 */
#include "Features/Media/NowPlayingNotchBar.h"

#include "Features/Media/EqualizerBars.h"
#include "Features/Media/MediaUI.h"
#include "Features/Media/NowPlayingControls.h"
#include "Features/Media/NowPlayingStore.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Render/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double kNotchBarLeading = 10;
constexpr double kNotchBarTrailing = 14;
constexpr double kVertical = 10;
constexpr double kArtwork = 46;
constexpr double kNotchBarGap = 14;
constexpr double kMinGap = 8;
constexpr double kNotchBarTitleHeight = 19;
constexpr double kNotchBarSubtitleHeight = 16;
constexpr double kTitleSpacing = 2;
constexpr double kIdealWidth = 560;
constexpr double kMinWidth = 500;
constexpr double kTimeSpacing = 8;
constexpr double kProgressThickness = 4;

QFont trackTitleFont()
{
    return Fonts::font(14, QFont::DemiBold, Fonts::Design::rounded);
}

QFont subtitleFont()
{
    return Fonts::font(12, QFont::Normal, Fonts::Design::rounded);
}

QFont timeFont()
{
    // Digits of equal width keep the times from jittering sideways as they count.
    return Fonts::withMonospacedDigits(Fonts::font(10.5, QFont::Medium, Fonts::Design::rounded));
}

} // namespace

NowPlayingNotchBar::NowPlayingNotchBar(const Palette& palette, NowPlayingStore& store, Clock& clock,
    Scheduler& scheduler, ReduceMotion& motion, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_store(store)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_equalizer(new EqualizerBars(palette.accent, clock, scheduler, motion, this))
    , m_controls(new NowPlayingControls(store, palette, {30, 12, 36, 14, 8}, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // follow() ends in place(), which works from width(), so the size has to be set first.
    resize(sizeHint());
    connect(&m_store, &NowPlayingStore::changed, this, &NowPlayingNotchBar::follow);
    // The store may already hold a track, and its signal tells only of later changes.
    follow();
}

// Defined here because the header only forward-declares TimerHandle, and the unique_ptr needs the
// full type to destroy it.
NowPlayingNotchBar::~NowPlayingNotchBar() = default;

QSize NowPlayingNotchBar::sizeHint() const
{
    // 560 by 66: the artwork's 46 with 10 above and 10 below.
    return QSize(int(kIdealWidth), int(kVertical + kArtwork + kVertical));
}

QSize NowPlayingNotchBar::minimumSizeHint() const
{
    return QSize(int(kMinWidth), sizeHint().height());
}

QString NowPlayingNotchBar::title() const
{
    return m_store.track() ? m_store.track()->title : QString();
}

QString NowPlayingNotchBar::subtitle() const
{
    if (!m_store.track())
        return {};
    for (const QString& part : {m_store.track()->artist, m_store.track()->album}) {
        if (!part.isEmpty())
            return part;
    }
    return m_store.player() ? m_store.player()->displayName : QString();
}

bool NowPlayingNotchBar::showsProgress() const
{
    const auto& track = m_store.track();
    // A length of zero counts as unknown, which also keeps a zero divisor out of the fraction in
    // paintEvent(). A track first seen paused has no anchor until the player answers, so the
    // equalizer stands in until then.
    return track && track->duration && *track->duration > 0 && m_store.anchorPosition();
}

std::pair<QString, QString> NowPlayingNotchBar::times() const
{
    if (!showsProgress())
        return {};
    const double duration = *m_store.track()->duration;
    const double position = m_store.position(m_clock.now()).value_or(0.0);
    // A length of 195 s at position 65 s leaves 130 s to show. The floor of zero keeps a second
    // minus sign out of the text.
    return {MediaUI::clock(position), QStringLiteral("-") + MediaUI::clock(std::max(duration - position, 0.0))};
}

double NowPlayingNotchBar::titleWidth() const
{
    // The wider of the two lines counts, rounded up so a fraction of a pixel does not elide text
    // that fits. A natural width of 180.3 gives 181, while one of 400 is held to 260 and
    // paintEvent() elides the rest.
    const double natural = std::max(QFontMetricsF(trackTitleFont()).horizontalAdvance(title()),
        QFontMetricsF(subtitleFont()).horizontalAdvance(subtitle()));
    return std::clamp(std::ceil(natural), 150.0, 260.0);
}

QRectF NowPlayingNotchBar::middle() const
{
    // 10 + 46 + 14 + the title width + 8: titles 150 wide put the left edge at 228, titles 260
    // wide at 338.
    const double left = kNotchBarLeading + kArtwork + kNotchBarGap + titleWidth() + kMinGap;
    // Read from the buttons' current place, so the result holds only once place() has moved them
    // for the present width.
    const double right = m_controls->x() - kMinGap;
    return QRectF(left, kVertical, std::max(0.0, right - left), kArtwork);
}

void NowPlayingNotchBar::place()
{
    m_controls->move(
        int(width() - kNotchBarTrailing - m_controls->width()), int(kVertical + (kArtwork - m_controls->height()) / 2));
    // Asked for after the buttons have moved, since its right edge comes from them.
    const QRectF room = middle();
    m_equalizer->move(
        int(room.center().x() - m_equalizer->width() / 2.0), int(room.center().y() - m_equalizer->height() / 2.0));
}

void NowPlayingNotchBar::follow()
{
    const bool known = m_store.track() && m_store.player();
    const bool progress = showsProgress();
    m_controls->setVisible(known);
    // The equalizer and the painted progress share the middle, so one shows only when the other
    // does not.
    m_equalizer->setVisible(known && !progress);
    // Every player on the bus says whether it plays, so the bars move
    // exactly while it does.
    m_equalizer->setPlaying(m_store.isPlaying());
    // The times move only while playing; paused, nothing needs a tick.
    if (known && progress && m_store.isPlaying()) {
        // A running ticker is kept, so a store change in mid-second does not restart the interval.
        // A tick merely repaints; the position comes from the clock, so a late tick adds no error.
        if (!m_ticker)
            m_ticker = m_scheduler.repeating(std::chrono::seconds(1), [this] { update(); });
    } else {
        m_ticker.reset();
    }
    // A new title can change titleWidth() and so move the middle, which is why the children are
    // placed on each change and not only on resize.
    place();
    update();
    Q_EMIT contentChanged();
}

void NowPlayingNotchBar::resizeEvent(QResizeEvent* event)
{
    WidgetView::resizeEvent(event);
    place();
}

void NowPlayingNotchBar::paintEvent(QPaintEvent*)
{
    // The same condition as known in follow(), so the painted parts and the child widgets come and
    // go together.
    if (!m_store.track() || !m_store.player())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The 0.5 wide outline is centred on its path, so a quarter inset keeps its outer half inside
    // the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath background;
    background.addRoundedRect(frame, 20, 20);
    painter.fillPath(background, MediaUI::faded(Qt::white, 0.055));
    painter.setPen(QPen(MediaUI::faded(Qt::white, 0.07), 0.5));
    painter.drawPath(background);

    MediaUI::paintArtwork(painter, QRectF(kNotchBarLeading, kVertical, kArtwork, kArtwork), m_store.artwork(),
        m_palette, {10, 0.45, 0.15, 18, 0.8});

    const double left = kNotchBarLeading + kArtwork + kNotchBarGap;
    const double width = titleWidth();
    // The two lines and their gap take 19 + 2 + 16 = 37 of the 46, so the block starts 4.5 below
    // the artwork's top, at 14.5, and the second line at 35.5.
    const double top = kVertical + (kArtwork - kNotchBarTitleHeight - kTitleSpacing - kNotchBarSubtitleHeight) / 2;
    painter.setFont(trackTitleFont());
    painter.setPen(MediaUI::faded(m_palette.text, 0.95));
    painter.drawText(QRectF(left, top, width, kNotchBarTitleHeight),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(trackTitleFont()).elidedText(title(), Qt::ElideRight, width));
    painter.setFont(subtitleFont());
    painter.setPen(m_palette.textAt(0.55));
    painter.drawText(QRectF(left, top + kNotchBarTitleHeight + kTitleSpacing, width, kNotchBarSubtitleHeight),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(subtitleFont()).elidedText(subtitle(), Qt::ElideRight, width));

    if (!showsProgress())
        return;
    const auto [elapsed, remaining] = times();
    const QFontMetricsF metrics(timeFont());
    const double elapsedWidth = std::ceil(metrics.horizontalAdvance(elapsed));
    const double remainingWidth = std::ceil(metrics.horizontalAdvance(remaining));
    const QRectF room = middle();
    // The bar gets what the times and gaps leave, within 90 to 200. A room of 240 with times 25
    // and 30 wide leaves 240 - 55 - 16 = 169; a room of 400 would leave 329 and gets 200, with the
    // whole group centred.
    const double barWidth = std::clamp(room.width() - elapsedWidth - remainingWidth - 2 * kTimeSpacing, 90.0, 200.0);
    const double total = elapsedWidth + barWidth + remainingWidth + 2 * kTimeSpacing;
    double x = room.center().x() - total / 2;
    painter.setFont(timeFont());
    painter.setPen(m_palette.textAt(0.5));
    painter.drawText(QRectF(x, room.top(), elapsedWidth, room.height()), Qt::AlignRight | Qt::AlignVCenter, elapsed);
    x += elapsedWidth + kTimeSpacing;
    const double position = m_store.position(m_clock.now()).value_or(0.0);
    MediaUI::paintProgress(painter, QRectF(x, room.center().y() - kProgressThickness / 2, barWidth, kProgressThickness),
        position / *m_store.track()->duration, m_palette);
    x += barWidth + kTimeSpacing;
    painter.drawText(QRectF(x, room.top(), remainingWidth, room.height()), Qt::AlignLeft | Qt::AlignVCenter, remaining);
}
