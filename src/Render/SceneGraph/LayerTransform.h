#pragma once

#include <QQuickTransform>
#include <QTransform>

// A layer's whole placement in its parent as one matrix: its anchor point
// (any fraction of its bounds, not one of the item's nine origins), extra
// affine, scale, turn and position, as the layer tree composes them.
class LayerTransform : public QQuickTransform
{
    Q_OBJECT
public:
    explicit LayerTransform(QObject* parent = nullptr);

    const QTransform& matrix() const { return m_matrix; }
    // Marks the items that carry it for a new transform only when it moved.
    void setMatrix(const QTransform& matrix);

    void applyTo(QMatrix4x4* matrix) const override;

private:
    QTransform m_matrix;
};
