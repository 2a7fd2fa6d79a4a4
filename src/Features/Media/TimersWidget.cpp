/*
 * Paints the countdowns and, in the notch copy, places real buttons over the painted rows. A click
 * changes only the store, whose timersChanged signal leads back to rebuild; that remakes the row
 * buttons, moves the pills, keeps or drops the ticker and takes the new size. Between changes tick
 * asks for a repaint, and paintEvent works out the time left from the clock, so no countdown is
 * stored here. Buttons, painting and size hint share rowTop and presetsTop and stay aligned
 * through them.
 */
#include "Features/Media/TimersWidget.h"

#include "Core/TimeSpan.h"
#include "Features/Media/MediaUI.h"
#include "Features/Media/NotchIconButton.h"
#include "Features/Media/NotchPillButton.h"
#include "Features/Media/TimersStore.h"
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"
#include "Render/Fonts.h"
#include "State/PreferencesStore.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr double kTimersHeaderGap = 12;
// Equals the 28 of the clock line plus the 14 of the label line in paintEvent; change them
// together.
constexpr double kTimerRowHeight = 42;
constexpr double kTimerRowGap = 8;
constexpr double kTimerRing = 26;
constexpr double kRingLine = 3;
constexpr double kPillGap = 6;

} // namespace

TimersWidget::TimersWidget(
    const Palette& palette, bool inNotch, TimersStore& store, Clock& clock, Scheduler& scheduler, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_store(store)
    , m_clock(clock)
    , m_scheduler(scheduler)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_inNotch) {
        // The pills are made once and kept; rebuild only moves and enables them, unlike the row
        // buttons.
        for (const int minutes : TimersStore::presets()) {
            auto* pill = new NotchPillButton(QStringLiteral("%1m").arg(minutes), m_palette, this);
            pill->setToolTip(QStringLiteral("Start a %1 minute timer").arg(minutes));
            connect(pill, &QAbstractButton::clicked, this, [this, minutes] { m_store.start(minutes); });
            m_presets.append(pill);
        }
    }
    connect(&m_store, &TimersStore::timersChanged, this, &TimersWidget::rebuild);
    // The store may already hold timers, and no signal will come for those.
    rebuild();
}

TimersWidget::~TimersWidget() = default;

bool TimersWidget::hasContent(const TimersStore& store, const PreferencesStore& prefs)
{
    return !store.timers().isEmpty() || prefs.placement(WidgetKind::timers) == WidgetPlacement::notch;
}

double TimersWidget::ringFraction(double remainingSeconds, double duration)
{
    // Guards the division below; a timer without a length shows a full ring.
    if (duration <= 0)
        return 1.0;
    // 90 s left of 300 gives 0.3. The floor of 0.001 keeps a dot of the arc in place at the very
    // end.
    return std::max(std::max(remainingSeconds, 0.0) / duration, 0.001);
}

QString TimersWidget::remainingText(double remainingSeconds)
{
    // Rounding up makes 59.2 s read as 60 s, so zero shows only once the end is reached.
    return MediaUI::clock(std::ceil(std::max(remainingSeconds, 0.0)));
}

QString TimersWidget::headerText() const
{
    return m_store.timers().size() < 2 ? QStringLiteral("Timer") : QStringLiteral("Timers");
}

double TimersWidget::rowTop(int index) const
{
    // Each row takes 42 plus a gap of 8, so row 2 starts 12 + 100 = 112 below the label.
    return MediaUI::kLabelHeight + kTimersHeaderGap + index * (kTimerRowHeight + kTimerRowGap);
}

double TimersWidget::presetsTop() const
{
    const int rows = int(m_store.timers().size());
    // rowTop(rows) is where one more row would start, so the gap after the last row is taken off
    // before the header gap is added. Two rows put the pills at 112 - 8 + 12 = 116 below the
    // label.
    return rows == 0 ? MediaUI::kLabelHeight + kTimersHeaderGap : rowTop(rows) - kTimerRowGap + kTimersHeaderGap;
}

QSize TimersWidget::sizeHint() const
{
    double height
        = m_store.timers().isEmpty() ? MediaUI::kLabelHeight : rowTop(int(m_store.timers().size())) - kTimerRowGap;
    if (m_inNotch)
        height = presetsTop() + NotchPillButton::kHeight;
    return QSize(m_inNotch ? kNotchWidth : kDesktopWidth, int(std::ceil(height)));
}

void TimersWidget::rebuild()
{
    // The clicked button may be among them, still inside its click: it goes
    // once the event loop turns.
    for (const RowButtons& buttons : std::as_const(m_rowButtons)) {
        for (QWidget* button : {static_cast<QWidget*>(buttons.addMinute), static_cast<QWidget*>(buttons.cancel)}) {
            // Hidden at once, as the new buttons take the same places before the old ones are
            // deleted.
            button->hide();
            button->deleteLater();
        }
    }
    m_rowButtons.clear();
    const QList<QuickTimer>& timers = m_store.timers();
    const int width = m_inNotch ? kNotchWidth : kDesktopWidth;
    if (m_inNotch) {
        for (int i = 0; i < timers.size(); ++i) {
            // The buttons hold the id and not the index, since an added minute can reorder the
            // rows.
            const QUuid id = timers.at(i).id;
            RowButtons buttons;
            buttons.addMinute = new NotchPillButton(QStringLiteral("+1"), m_palette, this);
            buttons.addMinute->setToolTip(QStringLiteral("Add a minute"));
            connect(buttons.addMinute, &QAbstractButton::clicked, this, [this, id] { m_store.addMinute(id); });
            buttons.cancel = new NotchIconButton(
                QStringLiteral("xmark"), 28, 11, false, m_palette, QStringLiteral("Cancel timer"), this);
            connect(buttons.cancel, &QAbstractButton::clicked, this, [this, id] { m_store.cancel(id); });
            // Both buttons are centred on the row. Cancel is 28 wide and ends at the right edge,
            // at x = 262 - 28 = 234 in the notch; "+1" ends 6 to the left of it.
            const double centre = rowTop(i) + kTimerRowHeight / 2;
            buttons.cancel->move(width - 28, int(centre - 14));
            buttons.addMinute->move(
                width - 28 - 6 - buttons.addMinute->width(), int(centre - NotchPillButton::kHeight / 2.0));
            // Children added to a parent that is already visible stay hidden until shown.
            buttons.addMinute->show();
            buttons.cancel->show();
            m_rowButtons.append(buttons);
        }
        // The pills are inert and dimmed at the limit.
        const bool full = timers.size() >= TimersStore::maxTimers;
        double x = 0;
        for (NotchPillButton* pill : std::as_const(m_presets)) {
            pill->setEnabled(!full);
            pill->move(int(x), int(presetsTop()));
            x += pill->width() + kPillGap;
        }
    }
    // A ticker that is running is kept, so adding or cancelling one of several timers does not
    // shift the beat of the seconds.
    if (timers.isEmpty())
        m_ticker.reset();
    else if (!m_ticker)
        m_ticker = m_scheduler.repeating(std::chrono::seconds(1), [this] { tick(); });
    // The layout is told that the hint changed and the new size is taken before contentChanged, so
    // its listeners find the widget in its new shape.
    updateGeometry();
    resize(sizeHint());
    update();
    Q_EMIT contentChanged();
}

void TimersWidget::tick()
{
    update();
    Q_EMIT contentChanged();
}

void TimersWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    MediaUI::paintLabel(painter, QPointF(0, 0), headerText(), m_palette);

    const QDateTime now = m_clock.now();
    const QFont clockFont
        = Fonts::withMonospacedDigits(Fonts::font(m_inNotch ? 22 : 24, QFont::Light, Fonts::Design::rounded));
    const QFont labelFont = Fonts::font(11, QFont::Medium, Fonts::Design::rounded);
    const QList<QuickTimer>& timers = m_store.timers();
    for (int i = 0; i < timers.size(); ++i) {
        const QuickTimer& timer = timers.at(i);
        // Can be negative for a moment, until the store's pass removes the timer; both helpers
        // clamp it to zero.
        const double remaining = TimeSpan::seconds(now, timer.endDate);
        const double top = rowTop(i);
        // The pen is centred on the outline, so the circle is inset by half the line: 23 across,
        // starting at 1.5, which keeps the stroke within 26.
        const QRectF ring(kRingLine / 2, top + (kTimerRowHeight - kTimerRing) / 2 + kRingLine / 2,
            kTimerRing - kRingLine, kTimerRing - kRingLine);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(MediaUI::faded(m_palette.text, 0.12), kRingLine));
        painter.drawEllipse(ring);
        QPen arc(m_palette.accent, kRingLine);
        arc.setCapStyle(Qt::RoundCap);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise when positive. A
        // quarter left therefore spans -1440.
        painter.setPen(arc);
        // From twelve o'clock, clockwise.
        painter.drawArc(ring, 90 * 16, -int(std::lround(ringFraction(remaining, timer.duration) * 360 * 16)));

        const double textLeft = kTimerRing + 12;
        painter.setFont(clockFont);
        painter.setPen(MediaUI::faded(m_palette.text, 0.95));
        painter.drawText(QRectF(textLeft, top, 150, 28), Qt::AlignLeft | Qt::AlignVCenter, remainingText(remaining));
        painter.setFont(labelFont);
        painter.setPen(m_palette.textAt(0.45));
        painter.drawText(QRectF(textLeft, top + 28, 150, 14), Qt::AlignLeft | Qt::AlignVCenter, timer.label());
    }
}
