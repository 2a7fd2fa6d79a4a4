#pragma once

#include "Ui/Palette.h"

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QTimeZone>

class QPainter;

// The analog clock's dial: a faint disc with a rim, sixty ticks, an hour and a
// minute hand, a centre cap and a pin; no numerals and no seconds hand.
//
// The hands' angles count whole minutes of local time since 1 January 2001
// and never wrap, so an animation between two minutes always turns forward,
// also at the full hour and at midnight.
class AnalogDial
{
public:
    struct Tick {
        double width = 0;
        double height = 0;
        double opacity = 0;
        double distance = 0; // from the dial's centre to the tick's centre
    };

    AnalogDial(const QDateTime& date, const Palette& palette, double diameter,
        const QTimeZone& zone = QTimeZone::systemTimeZone());

    double diameter() const { return m_diameter; }
    // Whole minutes of the zone's wall clock since 2001-01-01 00:00.
    static qint64 localMinutes(const QDateTime& date, const QTimeZone& zone);
    static double hourAngle(qint64 minutes) { return double(minutes) * 0.5; }
    static double minuteAngle(qint64 minutes) { return double(minutes) * 6.0; }
    double hourAngle() const { return hourAngle(m_minutes); }
    double minuteAngle() const { return minuteAngle(m_minutes); }

    // Tick i of 60 on a dial of diameter d, before it is turned by i x 6 degrees.
    static Tick tick(int index, double diameter);
    // Where a hand of the given length points at an angle (degrees clockwise
    // from twelve), for a dial centred at centre.
    static QPointF handTip(const QPointF& centre, double length, double angleDegrees);
    double hourHandLength() const { return 0.27 * m_diameter; }
    double minuteHandLength() const { return 0.4 * m_diameter; }

    // The dial with its shadow, its top-left corner at topLeft, the hands at
    // the given angles (the animated ones while the hands spring forward).
    void paint(QPainter& painter, const QPointF& topLeft) const;
    void paint(QPainter& painter, const QPointF& topLeft, double hourAngle, double minuteAngle) const;

private:
    void paintFace(QPainter& painter, const QPointF& centre, double hourAngle, double minuteAngle) const;
    void paintHand(QPainter& painter, const QPointF& centre, double length, double width, const QColor& colour,
        double angle) const;

    qint64 m_minutes;
    Palette m_palette;
    double m_diameter;
};
