/*
 * Draws an analog clock dial from a minute count fixed at construction. The date becomes whole
 * local minutes once, the angle functions turn these into unwrapped degrees, and paint passes the
 * angles down to the face and its two hands; a caller that animates passes its own angles instead.
 * As the angles grow without bound, they are reduced to one revolution where they meet a sine or a
 * rotation.
 */
#include "Features/Everyday/AnalogDial.h"

#include "Core/DateCoding.h"
#include "Features/Everyday/SoftShadow.h"
#include "Ui/ColorHelpers.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    const double radius = std::min(rect.width(), rect.height()) / 2.0;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

AnalogDial::AnalogDial(const QDateTime& date, const Palette& palette, double diameter, const QTimeZone& zone)
    : m_minutes(localMinutes(date, zone))
    , m_palette(palette)
    , m_diameter(diameter)
{
}

// Uses the zone's offset at that very instant, so summer time counts. An invalid zone falls back
// to the system's local time, and an invalid date gives 0.
qint64 AnalogDial::localMinutes(const QDateTime& date, const QTimeZone& zone)
{
    if (!date.isValid())
        return 0;
    const qint64 seconds = DateCoding::referenceDate().secsTo(date);
    const int offset = zone.isValid() ? zone.offsetFromUtc(date) : date.toLocalTime().offsetFromUtc();
    // Plain division rounds toward zero and would merge the minutes on either side of the
    // reference date. Here -1 and -60 seconds give minute -1, and -61 gives -2.
    const qint64 local = seconds + offset;
    // Floor, also before the reference date.
    return local >= 0 ? local / 60 : -((-local + 59) / 60);
}

// Quarter ticks are tested before five-minute ones, since a multiple of 15 is also one of 5. With
// a diameter of 200, tick 15 is 13 high and centred 88 from the middle, tick 5 is 9 high at 88,
// and tick 1 is 4 high at 91.
AnalogDial::Tick AnalogDial::tick(int index, double diameter)
{
    Tick result;
    if (index % 15 == 0) {
        result = Tick {2.4, 13, 0.85, diameter / 2 - 12};
    } else if (index % 5 == 0) {
        result = Tick {2.4, 9, 0.5, diameter / 2 - 12};
    } else {
        result = Tick {1, 4, 0.16, diameter / 2 - 9};
    }
    return result;
}

QPointF AnalogDial::handTip(const QPointF& centre, double length, double angleDegrees)
{
    // The angles grow without bound; turn them into one revolution first, or
    // the sine of a huge angle loses its precision.
    const double radians = std::fmod(angleDegrees, 360.0) * M_PI / 180.0;
    // Zero degrees points up and y grows downward, hence the subtracted cosine: at 90 degrees the
    // tip lies length to the right of the centre.
    return QPointF(centre.x() + length * std::sin(radians), centre.y() - length * std::cos(radians));
}

void AnalogDial::paint(QPainter& painter, const QPointF& topLeft) const
{
    paint(painter, topLeft, hourAngle(), minuteAngle());
}

void AnalogDial::paint(QPainter& painter, const QPointF& topLeft, double hourAngle, double minuteAngle) const
{
    const QRectF frame(topLeft, QSizeF(m_diameter, m_diameter));
    const QPointF centre = frame.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The face is painted twice: through the callback as the shape that casts the shadow, then
    // over it as the visible dial.
    SoftShadow::draw(painter, frame, 14, QPointF(0, 5), QColor(0, 0, 0, 64),
        [&](QPainter& shape) { paintFace(shape, centre, hourAngle, minuteAngle); });
    paintFace(painter, centre, hourAngle, minuteAngle);
    painter.restore();
}

void AnalogDial::paintFace(QPainter& painter, const QPointF& centre, double hourAngle, double minuteAngle) const
{
    const double d = m_diameter;
    const QRectF disc(centre.x() - d / 2, centre.y() - d / 2, d, d);
    const QColor& text = m_palette.text;

    // The disc's light falls from its top-leading corner.
    QRadialGradient glow(disc.topLeft(), d);
    glow.setColorAt(0, ColorHelpers::faded(text, 0.07));
    glow.setColorAt(1, ColorHelpers::faded(text, 0.02));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(disc);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ColorHelpers::faded(text, 0.14), 1));
    painter.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));

    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        const Tick t = tick(i, d);
        painter.save();
        painter.translate(centre);
        // The tick is laid out above the centre and turned into place, so tick 15 lands at 90
        // degrees, three o'clock.
        painter.rotate(i * 6.0);
        painter.fillPath(capsule(QRectF(-t.width / 2, -t.distance - t.height / 2, t.width, t.height)),
            ColorHelpers::faded(text, t.opacity));
        painter.restore();
    }

    paintHand(painter, centre, hourHandLength(), 5.5, text, hourAngle);
    paintHand(painter, centre, minuteHandLength(), 3.5, ColorHelpers::faded(text, 0.92), minuteAngle);

    painter.setBrush(m_palette.accent);
    painter.drawEllipse(centre, 5.0, 5.0);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawEllipse(centre, 1.5, 1.5);
}

void AnalogDial::paintHand(
    QPainter& painter, const QPointF& centre, double length, double width, const QColor& colour, double angle) const
{
    // Unturned, the hand reaches length above the centre and width below it.
    const QRectF body(-width / 2, -length, width, length + width);
    const QPainterPath shape = capsule(body);
    painter.save();
    painter.translate(centre);
    painter.rotate(std::fmod(angle, 360.0));
    SoftShadow::draw(painter, body, 3, QPointF(0, 1.5), QColor(0, 0, 0, 89),
        [&](QPainter& mask) { mask.fillPath(shape, Qt::black); });
    painter.fillPath(shape, colour);
    painter.restore();
}
