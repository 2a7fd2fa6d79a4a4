#include "Render/SceneGraph/LayerTransform.h"

#include <QMatrix4x4>

LayerTransform::LayerTransform(QObject* parent)
    : QQuickTransform(parent)
{
}

void LayerTransform::setMatrix(const QTransform& matrix)
{
    if (matrix == m_matrix)
        return;
    m_matrix = matrix;
    update();
}

void LayerTransform::applyTo(QMatrix4x4* matrix) const
{
    // The item's own coordinates are the layer's: its matrix maps them into
    // the parent's, so it is applied first to a point.
    *matrix *= QMatrix4x4(m_matrix);
}
