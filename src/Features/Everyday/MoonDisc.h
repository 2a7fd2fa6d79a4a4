#pragma once

#include <QPainterPath>
#include <QPointF>

class QPainter;

// The drawn Moon: a dark disc, its lit part with soft craters and a
// softened terminator, a faint rim and a glow that grows with the light.
// Mirrored left to right for observers south of the equator.
class MoonDisc
{
public:
    MoonDisc(double illumination, bool waxing, bool southern, double size);

    // The outline of the lit part: down the lit limb (right when waxing),
    // back up along the terminator, half an ellipse of horizontal half-axis
    // (1 - 2k) r. Empty at new Moon, the whole disc at full Moon.
    QPainterPath litPath(const QPointF& centre, double radius) const;
    // The terminator factor t of the lit path.
    static double terminator(double illumination);

    void paint(QPainter& painter, const QPointF& topLeft) const;

private:
    double m_illumination;
    bool m_waxing;
    bool m_southern;
    double m_size;
};
