/*
 * Paints the breathing exercise and turns a click or Escape into an early end. The overlay holds
 * no animation state of its own: a change signal from the session schedules a repaint, and
 * paintEvent() then reads phase, openness and breath afresh. It lays down a cached backdrop, stops
 * there when the window has no guide, and otherwise stacks rosette, label and dots in a centred
 * column with the hint near the bottom edge.
 */
#include "Features/Wellbeing/BreatheOverlay.h"

#include "Features/Wellbeing/BreatheSession.h"
#include "Features/Wellbeing/WBStyle.h"
#include "Ui/ColorHelpers.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace {

constexpr double kRosette = 440;
// One entry for each 45-degree step around the rosette. The loop in paintRosette() counts to a
// literal 8, so the two must change together.
const quint32 kPetals[] = {0x3CC4B4, 0x6FDCD6, 0x8CC8EC, 0x9FA6F0, 0xA993EE, 0x9FA6F0, 0x8CC8EC, 0x6FDCD6};

QColor rgb(int r, int g, int b, double opacity = 1.0)
{
    return QColor::fromRgbF(float(r / 255.0), float(g / 255.0), float(b / 255.0), float(opacity));
}

// Takes 0xRRGGBB and ignores the top byte: 0x3CC4B4 becomes 60, 196, 180, fully opaque.
QColor hex(quint32 value)
{
    return rgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

// Draws around the painter's origin, so the caller places the petal by transforming first. The pen
// and brush are left changed; the caller's save and restore undo that.
void petal(QPainter& painter, const QColor& colour, double r)
{
    const QRectF circle(-r, -r, 2 * r, 2 * r);
    QLinearGradient fill(circle.left(), 0, circle.right(), 0);
    fill.setColorAt(0, ColorHelpers::mix(colour, Qt::white, 0.55));
    fill.setColorAt(0.55, colour);
    fill.setColorAt(1, ColorHelpers::mix(colour, rgb(26, 32, 80), 0.25));
    painter.save();
    // Multiplies the inherited opacity rather than replacing it, and the restore below ends it
    // before the outline, which is drawn at the caller's opacity.
    painter.setOpacity(painter.opacity() * 0.36);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rgb(239, 255, 253, 0.55), 1.3));
    // The inset is half the 1.3 pen width, which keeps the stroke's outer edge on the circle.
    painter.drawEllipse(circle.adjusted(0.65, 0.65, -0.65, -0.65));
}

} // namespace

BreatheOverlay::BreatheOverlay(BreatheSession& session, bool showsGuide, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_session(session)
    , m_guide(showsGuide)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(&m_session, &BreatheSession::changed, this, qOverload<>(&QWidget::update));
}

void BreatheOverlay::paintRosette(QPainter& painter, const QRectF& box, double openness)
{
    // Half the box is 2.2 r. In a 440 box r is 100: open petals reach 200 and the ring 212, inside
    // the 220 available, while the glow's transparent rim runs out to 252.
    const double r = std::min(box.width(), box.height()) / 4.4;
    const double o = std::clamp(openness, 0.0, 1.0);
    painter.save();
    painter.translate(box.center());
    painter.setRenderHint(QPainter::Antialiasing);

    // Glow.
    painter.save();
    painter.scale(0.72 + 0.33 * o, 0.72 + 0.33 * o);
    painter.setOpacity(0.55 + 0.45 * o);
    QRadialGradient glow(QPointF(0, 0), 2.4 * r);
    glow.setColorAt(0, rgb(79, 183, 180, 0.32));
    glow.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(0, 0), 2.4 * r, 2.4 * r);
    painter.restore();

    // Ring.
    painter.save();
    painter.scale(0.6 + 0.4 * o, 0.6 + 0.4 * o);
    painter.setPen(QPen(rgb(205, 239, 240, 0.1), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), 2.12 * r, 2.12 * r);
    painter.restore();

    // Petals, brightening one another where they overlap.
    painter.save();
    // Opening turns the whole flower by exactly one petal step, so the open petals lie on the same
    // eight axes as the closed ones.
    painter.rotate(45 * o);
    painter.scale(0.86 + 0.14 * o, 0.86 + 0.14 * o);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    for (int i = 0; i < 8; ++i) {
        painter.save();
        painter.rotate(45.0 * i);
        // Must follow the rotation, so that the shift runs outward along this petal's own axis.
        // The distance grows from 0.12 r when closed to r when open.
        painter.translate((0.12 + 0.88 * o) * r, 0);
        painter.scale(0.66 + 0.34 * o, 0.66 + 0.34 * o);
        petal(painter, hex(kPetals[i]), r);
        painter.restore();
    }
    // The heart is blended normally; left in Plus mode it would add its light to the petals.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QRadialGradient heart(QPointF(0, 0), 0.9 * r);
    heart.setColorAt(0, rgb(233, 255, 251, 0.5));
    heart.setColorAt(1, Qt::transparent);
    painter.setOpacity(0.55 + 0.45 * o);
    painter.setPen(Qt::NoPen);
    painter.setBrush(heart);
    painter.drawEllipse(QPointF(0, 0), 0.9 * r, 0.9 * r);
    painter.restore();
    painter.restore();
}

void BreatheOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area(rect());
    // The backdrop never changes while the window keeps its size: drawn
    // once, then copied, so a frame of the breathing animation costs the
    // rosette and one blit.
    if (m_backdrop.size() != size() * devicePixelRatioF()) {
        // The image is sized in device pixels, so 1920 x 1080 at a ratio of 1.5 gives 2880 x 1620.
        // A changed ratio therefore rebuilds it too, even at the same logical size. Setting the
        // ratio before opening the painter lets the fills below use logical coordinates.
        m_backdrop = QImage(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        m_backdrop.setDevicePixelRatio(devicePixelRatioF());
        m_backdrop.fill(Qt::transparent);
        QPainter backdropPainter(&m_backdrop);
        backdropPainter.fillRect(area, QColor::fromRgbF(0.05f, 0.06f, 0.14f, 0.72f));
        QRadialGradient backdrop(area.center(), 900);
        backdrop.setColorAt(0, QColor::fromRgbF(0.14f, 0.2f, 0.3f, 0.5f));
        backdrop.setColorAt(40.0 / 900.0, QColor::fromRgbF(0.14f, 0.2f, 0.3f, 0.5f));
        backdrop.setColorAt(1, QColor::fromRgbF(0.04f, 0.04f, 0.1f, 0.4f));
        backdropPainter.fillRect(area, backdrop);
    }
    // Source mode replaces the window's pixels, alpha included, instead of blending the
    // translucent backdrop over them. Everything after it needs SourceOver again.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), m_backdrop);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_guide)
        return;

    const bool done = m_session.phase() == BreatheSession::Phase::done;
    const QFont labelFont = WBStyle::rounded(30, QFont::Light);
    const double labelHeight = 40;
    const double dots = 6;
    // Adds up to 440 + 46 + 40 + 46 + 6 = 578, so in a window 1080 high the column starts at 540 -
    // 289 = 251.
    const double column = kRosette + 46 + labelHeight + 46 + dots;
    double y = area.center().y() - column / 2;
    if (!done) {
        painter.save();
        const QRectF box(area.center().x() - kRosette / 2, y, kRosette, kRosette);
        paintRosette(painter, box, m_session.openness());
        painter.restore();
    }
    // Advances even when the rosette is skipped, so the closing label appears where the earlier
    // ones did.
    y += kRosette + 46;
    painter.setFont(labelFont);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.9f));
    painter.drawText(
        QRectF(area.left(), y, area.width(), labelHeight), Qt::AlignCenter, BreatheSession::label(m_session.phase()));
    y += labelHeight + 46;
    if (!done) {
        // Six dots of 6 with five gaps of 8 make 76; the step of 14 below is one dot plus one gap.
        const double width = BreatheSession::kBreaths * 6 + (BreatheSession::kBreaths - 1) * 8;
        double x = area.center().x() - width / 2;
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < BreatheSession::kBreaths; ++i) {
            // breath() counts from 1 once breathing starts, so the third breath lights three dots
            // and the settling phase lights none.
            painter.setBrush(QColor::fromRgbF(1, 1, 1, i < m_session.breath() ? 0.7f : 0.18f));
            painter.drawEllipse(QRectF(x, y, 6, 6));
            x += 14;
        }
    }
    const QFont hint = WBStyle::rounded(12, QFont::Normal);
    painter.setFont(hint);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.35f));
    painter.drawText(QRectF(area.left(), area.bottom() - 40 - 20, area.width(), 20), Qt::AlignCenter,
        QStringLiteral("Esc or click to stop"));
}

void BreatheOverlay::mousePressEvent(QMouseEvent*)
{
    // Clicks that arrive while the windows fade out have no effect, because finish() returns when
    // no session runs.
    m_session.finish(true);
}

void BreatheOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_session.finish(true);
        return;
    }
    QWidget::keyPressEvent(event);
}
