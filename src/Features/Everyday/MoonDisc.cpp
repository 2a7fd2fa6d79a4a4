/*
 * Paints the Moon in layers from back to front: glow, dark disc, lit part with craters, rim. The
 * illumination sets a terminator factor, which shapes the outline of the lit part, and that
 * outline then serves as the clip for the light and the craters. The layers rely on this order,
 * and nested save and restore calls confine the clip and the mirroring.
 */
#include "Features/Everyday/MoonDisc.h"

#include "Core/Degrees.h"
#include "Features/Everyday/SoftShadow.h"

#include <QPainter>
#include <QRadialGradient>
#include <array>
#include <cmath>

namespace {

// A spot on the disc in units of its radius: x and y are offsets from the centre, y downwards, and
// size is the horizontal half-axis. Alpha is raised by a factor of 1.6 when painted.
struct Crater {
    double x;
    double y;
    double size;
    double alpha;
};

constexpr std::array<Crater, 7> kCraters {{
    {-0.40, -0.02, 0.30, 0.20},
    {-0.20, -0.38, 0.22, 0.26},
    {0.14, -0.30, 0.15, 0.26},
    {0.26, -0.04, 0.17, 0.24},
    {0.55, -0.24, 0.09, 0.26},
    {0.47, 0.16, 0.11, 0.20},
    {-0.14, 0.32, 0.14, 0.18},
}};

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

} // namespace

MoonDisc::MoonDisc(double illumination, bool waxing, bool southern, double size)
    : m_illumination(illumination)
    , m_waxing(waxing)
    , m_southern(southern)
    , m_size(size)
{
}

// Falls from 1 at no light through 0 at half light to -1 at full light; 0.25 gives 0.5. Values
// outside 0 to 1 are held at the ends, so the terminator never leaves the disc.
double MoonDisc::terminator(double illumination)
{
    if (illumination >= 1)
        return -1;
    if (illumination < 0)
        return 1;
    return 1 - 2 * illumination;
}

QPainterPath MoonDisc::litPath(const QPointF& centre, double radius) const
{
    const double t = terminator(m_illumination);
    const double side = m_waxing ? 1 : -1;
    const double cx = centre.x();
    const double cy = centre.y();
    QPainterPath path;
    path.moveTo(cx, cy - radius);
    // Steps of 2.5 degrees from the top of the disc to the bottom. Since y grows downwards, -90
    // degrees is the top.
    for (int j = 1; j <= 72; ++j) {
        const double a = j * 180.0 / 72 - 90;
        path.lineTo(cx + side * radius * Degrees::cos(a), cy + radius * Degrees::sin(a));
    }
    path.lineTo(cx, cy + radius);
    for (int j = 1; j <= 72; ++j) {
        const double a = 90 - j * 180.0 / 72;
        // The sign of t picks the side. At 0.25 and waxing, t = 0.5 puts the terminator half a
        // radius right of the centre, leaving a crescent. A negative t moves it across the centre
        // to the far side, and at t = 1 the way back retraces the limb and encloses no area.
        path.lineTo(cx + side * t * radius * Degrees::cos(a), cy + radius * Degrees::sin(a));
    }
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

void MoonDisc::paint(QPainter& painter, const QPointF& topLeft) const
{
    const double w = m_size;
    const double r = w / 2;
    const QPointF centre = topLeft + QPointF(r, r);
    const QRectF disc(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Flips about the vertical line through the centre, so litPath need not know the hemisphere;
    // everything painted below is mirrored, craters included.
    if (m_southern) {
        painter.translate(centre);
        painter.scale(-1, 1);
        painter.translate(-centre);
    }

    QColor glow = QColor::fromRgbF(1.0f, 0.97f, 0.88f);
    // The glow's opacity runs from 0.12 at new Moon to 0.34 at full; half light gives 0.23.
    glow.setAlphaF(float(std::clamp(0.12 + 0.22 * m_illumination, 0.0, 1.0)));
    SoftShadow::draw(painter, disc, 0.16 * w, QPointF(0, 0), glow, [&](QPainter& mask) {
        mask.setPen(Qt::NoPen);
        mask.setBrush(Qt::black);
        mask.drawEllipse(disc);
    });

    QRadialGradient dark(centre - QPointF(0.3 * r, 0.3 * r), 1.4 * r);
    dark.setColorAt(0, grey(0.26));
    dark.setColorAt(1, grey(0.13));
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    painter.drawEllipse(disc);

    const QPainterPath lit = litPath(centre, r);
    if (!lit.isEmpty()) {
        painter.save();
        painter.setClipPath(lit);
        QRadialGradient light(centre - QPointF(0.25 * r, 0.3 * r), 1.25 * r);
        light.setColorAt(0, QColor::fromRgbF(1.0f, 0.99f, 0.95f));
        light.setColorAt(0.5, QColor::fromRgbF(0.93f, 0.91f, 0.85f));
        light.setColorAt(1, QColor::fromRgbF(0.80f, 0.78f, 0.72f));
        painter.setBrush(light);
        painter.drawEllipse(disc);
        // The craters are soft: drawn as a blurred layer in their grey.
        SoftShadow::draw(
            painter, disc, 0.05 * r, QPointF(0, 0), QColor::fromRgbF(0.42f, 0.41f, 0.40f), [&](QPainter& mask) {
                mask.setPen(Qt::NoPen);
                for (const Crater& crater : kCraters) {
                    QColor ink(Qt::black);
                    ink.setAlphaF(float(std::clamp(1.6 * crater.alpha, 0.0, 1.0)));
                    mask.setBrush(ink);
                    const QPointF at(centre.x() + crater.x * r, centre.y() + crater.y * r);
                    mask.drawEllipse(at, crater.size * r, 0.9 * crater.size * r);
                }
            });
        // Without this the path would be filled again with the light gradient, covering the
        // craters.
        painter.setBrush(Qt::NoBrush);
        // The clip is still the lit outline, so only the inner half of this stroke shows: for a
        // radius of 50 the pen is 2.5 wide and 1.25 of it is visible.
        painter.setPen(QPen(QColor(0, 0, 0, 31), std::max(0.05 * r, 1.0)));
        painter.drawPath(lit);
        painter.restore();
    }
    // The restore brought back the dark brush, which would paint over the whole Moon when the rim
    // is drawn.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 31), 0.75));
    painter.drawEllipse(disc);
    painter.restore();
}
