/*
 * Builds the matrix from a layer's coordinates to its parent's, where each multiplication adds a
 * step that acts after those before it, so the order matters.
 */
#include "Render/LayerPresentation.h"

#include <cmath>

QTransform LayerPresentation::toParent() const
{
    const QPointF anchor(bounds.x() + anchorPoint.x() * bounds.width(), bounds.y() + anchorPoint.y() * bounds.height());
    QTransform m = QTransform::fromTranslate(-anchor.x(), -anchor.y());
    if (!affine.isIdentity())
        m *= affine;
    if (scaleX != 1.0 || scaleY != 1.0)
        m *= QTransform::fromScale(scaleX, scaleY);
    const double angle = rotation + pathRotation;
    if (angle != 0.0) {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // A quarter turn takes (1, 0) to (0, 1), which is down the screen.
        m *= QTransform(c, s, -s, c, 0, 0);
    }
    m *= QTransform::fromTranslate(translation.x() + position.x(), translation.y() + position.y());
    return m;
}
