/*
 * Shows the day's water as a filling drop beside three lines of text, with buttons for logging and
 * undoing in the notch. Clicks go straight to the log, whose `changed` signal leads back to
 * `refresh`; that recomputes the cached headline, status and fraction and asks for a repaint when
 * one differs. `sizeHint` and `paintEvent` work from these cached values and repeat the same width
 * arithmetic, so a change to one has to be made in the other.
 */
#include "Features/Wellbeing/WaterWidget.h"

#include "Features/Wellbeing/WBStyle.h"
#include "Features/Wellbeing/WaterLog.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Clock.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "Ui/Framing/InlineSeparator.h"
#include "Ui/Framing/StatFraming.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

const QColor kWater = QColor::fromRgbF(0.45f, 0.78f, 0.96f);
constexpr double kDropColumn = 58;
constexpr double kWaterSpacing = 16;

// The round plus button of the notch copy.
class PlusButton : public QAbstractButton
{
public:
    explicit PlusButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setToolTip(QStringLiteral("Log a glass"));
        setFixedSize(38, 38);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kWater);
        painter.drawEllipse(QRectF(rect()));
        // The icon is centred: 11.5 + 15 + 11.5 makes the 38 of the button.
        Icons::paint(painter, QRectF(11.5, 11.5, 15, 15), QStringLiteral("plus"), QColor::fromRgbF(0, 0, 0, 0.85f));
    }
    // Limits clicks to the painted circle of radius 19. A press at (2, 2) lies 17 off the centre
    // on both axes, and 578 exceeds 361, so the corner ignores it.
    bool hitButton(const QPoint& pos) const override
    {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return d.x() * d.x() + d.y() * d.y() <= 19.0 * 19.0;
    }
};

} // namespace

WaterWidget::WaterWidget(const Palette& palette, bool inNotch, AppState& state, WaterLog& log,
    WellbeingSettings& settings, Clock& clock, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_log(log)
    , m_clock(clock)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Both buttons exist together or not at all; outside the notch both pointers stay null, which
    // `refresh` and `placeButtons` rely on.
    if (m_inNotch) {
        m_plus = new PlusButton(this);
        connect(m_plus, &QAbstractButton::clicked, &m_log, &WaterLog::logGlass);
        auto* undo = new QPushButton(QStringLiteral("Undo"), this);
        undo->setFlat(true);
        m_undo = undo;
        m_undo->setFont(WBStyle::rounded(10, QFont::Medium));
        m_undo->setStyleSheet(
            QStringLiteral("QPushButton { border: none; padding: 0px; background: transparent; color: %1; }")
                .arg(m_palette.textAt(0.45).name(QColor::HexArgb)));
        connect(m_undo, &QAbstractButton::clicked, &m_log, &WaterLog::undo);
    }
    connect(&m_log, &WaterLog::changed, this, &WaterWidget::refresh);
    connect(&settings, &WellbeingSettings::changed, this, &WaterWidget::refresh);
    // The status line contains an age that grows without any new glass, so state changes refresh
    // it too. Signals that alter nothing end at the comparison in `refresh`.
    connect(&state, &AppState::changed, this, &WaterWidget::refresh);
    refresh();
}

QString WaterWidget::age(const QDateTime& lastLogged, const QDateTime& now)
{
    // Whole minutes, rounded down: 59 seconds give 0 and 119 give 1. A last glass later than `now`
    // yields zero or less and also reads as "just now".
    const qint64 minutes = lastLogged.secsTo(now) / 60;
    if (minutes < 1)
        return QStringLiteral("just now");
    if (minutes < 60)
        return QStringLiteral("%1 min ago").arg(minutes);
    return StatFraming::shortDuration(minutes) + QStringLiteral(" ago");
}

// Picks the first case that applies: goal met, a glass today, no streak, or a streak still to be
// continued. Once the goal test has failed, the streak covers the days before today, so it can be
// shown beside the last glass.
QString WaterWidget::status(const WaterLog& log, const QDateTime& now, bool inNotch)
{
    const int streak = log.streak();
    // The hyphen is the non-breaking one, which keeps "5-day" together when the line wraps.
    const QString days = QString::number(streak) + QStringLiteral("\u2011day streak");
    if (log.goalMet())
        return streak < 2 ? QStringLiteral("Goal met today") : QStringLiteral("Goal met \u00B7 ") + days;
    // Compared as local dates, so a glass from shortly before midnight no longer counts as
    // today's, however recent it is.
    const bool loggedToday = log.lastLogged() && log.lastLogged()->toLocalTime().date() == now.toLocalTime().date();
    if (loggedToday) {
        const QString last = QStringLiteral("Last glass ") + age(*log.lastLogged(), now);
        return streak < 1 ? last : last + InlineSeparator::text() + days;
    }
    if (streak < 1)
        return inNotch ? QStringLiteral("Tap + after each glass") : QStringLiteral("Log a glass from the tray menu");
    return days + QStringLiteral(", keep it going");
}

// Builds a point at the top and a half circle of the full width at the bottom, joined by two
// mirrored curves. For a box of 40 by 54 the radius is 20 and the circle's centre lies 34 below
// the top.
QPainterPath WaterWidget::dropShape(const QRectF& rect)
{
    const double w = rect.width();
    const double h = rect.height();
    const double r = w / 2;
    const double cy = rect.bottom() - r;
    QPainterPath path;
    path.moveTo(rect.center().x(), rect.top());
    // The second control point stands straight above the curve's end, so the side runs vertically
    // into the circle and leaves no kink there.
    path.cubicTo(QPointF(rect.center().x() + 0.12 * w, rect.top() + 0.22 * h), QPointF(rect.right(), cy - 0.75 * r),
        QPointF(rect.right(), cy));
    // Starts at the right-hand side and sweeps clockwise through the bottom to the left.
    path.arcTo(QRectF(rect.center().x() - r, cy - r, 2 * r, 2 * r), 0, -180);
    path.cubicTo(QPointF(rect.left(), cy - 0.75 * r), QPointF(rect.center().x() - 0.12 * w, rect.top() + 0.22 * h),
        QPointF(rect.center().x(), rect.top()));
    path.closeSubpath();
    return path;
}

void WaterWidget::refresh()
{
    const QDateTime now = m_clock.now();
    const QString headline = m_log.progressText();
    const QString status = WaterWidget::status(m_log, now, m_inNotch);
    // The goal is at least one, so the division is defined; glasses beyond the goal keep the drop
    // full.
    const double fraction = std::clamp(double(m_log.todayCount()) / m_log.goal(), 0.0, 1.0);
    if (m_undo) {
        m_undo->setVisible(m_log.todayCount() >= 1);
        placeButtons();
    }
    if (headline == m_headline && status == m_status && fraction == m_fraction)
        return;
    m_headline = headline;
    m_status = status;
    m_fraction = fraction;
    // The new status may wrap to a different number of lines, so the layout has to ask for the
    // size again.
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QSize WaterWidget::sizeHint() const
{
    const int width = m_inNotch ? 330 : 300;
    // In the notch 330 - 58 - 16 - 46 leaves 210 for the text, and elsewhere 300 - 58 - 16 leaves
    // 226.
    const double textWidth = width - kDropColumn - kWaterSpacing - (m_inNotch ? 46 : 0);
    const double texts = WBStyle::sectionLabel(nullptr, {}, QStringLiteral("Water"), m_palette) + 4
        + WBStyle::headline(nullptr, {}, m_headline, m_palette, textWidth) + 4
        + WBStyle::detail(nullptr, {}, m_status, m_palette, textWidth, m_inNotch ? 2 : 1);
    // In the notch the plus button and Undo below it stand in the right
    // column, and the widget is at least as tall as both.
    const double buttons = m_inNotch ? 38 + 6 + undoSize().height() : 0.0;
    // 54 is the height of the drop, which sets the minimum when the text is shorter.
    return QSize(width, int(std::ceil(std::max({texts, 54.0, buttons}))));
}

void WaterWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double h = height();
    const QRectF drop((kDropColumn - 40) / 2, (h - 54) / 2, 40, 54);
    const QPainterPath shape = dropShape(drop);
    painter.fillPath(shape, WBStyle::faded(m_palette.text, 0.07));
    if (m_fraction > 0) {
        painter.save();
        painter.setClipPath(shape);
        // The water rises from the bottom: a fraction of 0.5 fills the lower 27 of 54. The fill is
        // a plain rectangle, and the clip gives it the drop's outline.
        const double level = drop.height() * m_fraction;
        // The gradient spans the water and not the whole drop, so the surface has the strongest
        // colour at any level.
        QLinearGradient water(0, drop.bottom() - level, 0, drop.bottom());
        water.setColorAt(0, WBStyle::faded(kWater, 0.95));
        water.setColorAt(1, WBStyle::faded(kWater, 0.6));
        painter.fillRect(QRectF(drop.left(), drop.bottom() - level, drop.width(), level), water);
        // Removes the clip, which would otherwise cut off the outer half of the outline drawn
        // next.
        painter.restore();
    }
    painter.setPen(QPen(WBStyle::faded(kWater, 0.55), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);

    // Uses the fixed design width, not the widget's actual one, so that lines break where
    // `sizeHint` measured them.
    const int width = m_inNotch ? 330 : 300;
    const double x = kDropColumn + kWaterSpacing;
    const double textWidth = width - x - (m_inNotch ? 46 : 0);
    const int lines = m_inNotch ? 2 : 1;
    // A measuring pass with a null painter; the 8 stands for the two gaps of 4 added below while
    // drawing.
    const double block = WBStyle::sectionLabel(nullptr, {}, QStringLiteral("Water"), m_palette) + 8
        + WBStyle::headline(nullptr, {}, m_headline, m_palette, textWidth)
        + WBStyle::detail(nullptr, {}, m_status, m_palette, textWidth, lines);
    double y = (h - block) / 2;
    y += WBStyle::sectionLabel(&painter, QPointF(x, y), QStringLiteral("Water"), m_palette) + 4;
    y += WBStyle::headline(&painter, QPointF(x, y), m_headline, m_palette, textWidth) + 4;
    WBStyle::detail(&painter, QPointF(x, y), m_status, m_palette, textWidth, lines);
}

void WaterWidget::resizeEvent(QResizeEvent*)
{
    placeButtons();
}

void WaterWidget::placeButtons()
{
    if (!m_plus)
        return;
    const double column = width() - 40;
    // Whether Undo is meant to show, also while the widget itself is not
    // shown yet (the desktop's column is drawn from a hidden widget tree).
    const QSize undo = undoSize();
    const double undoHeight = m_undo->isHidden() ? 0 : 6 + undo.height();
    // Centres the buttons as one stack. With a height of 90 and an Undo 16 high, 38 + 6 + 16 is 60
    // and the top is 15; a widget too short for them starts at 0.
    const double top = std::max(0.0, (height() - 38 - undoHeight) / 2);
    m_plus->move(int(column), int(top));
    // Centres Undo under the plus unless that would pass the right edge. At a width of 330 the
    // plus has its centre at 309, so an Undo of 46 would start at 286 and is pulled back to 284.
    const int left = std::min(int(column + 19 - undo.width() / 2.0), width() - undo.width());
    m_undo->setGeometry(left, int(top + 38 + 6), undo.width(), undo.height());
}

QSize WaterWidget::undoSize() const
{
    // As large as its word needs, never narrower than the plus above it.
    const QFontMetrics metrics(WBStyle::rounded(10, QFont::Medium));
    return QSize(std::max(46, metrics.horizontalAdvance(QStringLiteral("Undo")) + 8), metrics.height() + 2);
}
