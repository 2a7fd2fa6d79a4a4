#pragma once

#include "Features/Notch/NotchGeometry.h"
#include "Features/Notch/NotchMotion.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>

// The notch panel's state as the controller drives it and the view draws it:
// the phase, whether the content exists, the content's own size, the
// screen's geometry and the drop highlight, with the sizes, radii, scale and
// on-screen rectangle that follow from them.
class NotchPanelModel : public QObject
{
    Q_OBJECT
public:
    enum class Phase { closed, peek, open };

    explicit NotchPanelModel(const NotchGeometry& geometry, QObject* parent = nullptr);

    Phase phase() const { return m_phase; }
    // Moves to a phase with the motion the view animates it with.
    void setPhase(Phase phase, NotchMotion::Kind motion = NotchMotion::Kind::none);
    bool contentMounted() const { return m_contentMounted; }
    void setContentMounted(bool mounted);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size);
    const NotchGeometry& geometry() const { return m_geometry; }
    void setGeometry(const NotchGeometry& geometry);
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);

    double fitScale() const;
    QSizeF openSize() const;
    // The shape's body and radii for a phase (the view interpolates between
    // them while a spring runs).
    QSizeF shapeSize(Phase phase) const;
    double topRadius(Phase phase) const;
    double bottomRadius(Phase phase) const;
    QSizeF shapeSize() const { return shapeSize(m_phase); }
    double topRadius() const { return topRadius(m_phase); }
    double bottomRadius() const { return bottomRadius(m_phase); }
    // The open shape's frame on the screen, flares included.
    QRectF openRectOnScreen() const;

Q_SIGNALS:
    void phaseChanged(NotchPanelModel::Phase phase, NotchMotion::Kind motion);
    void contentMountedChanged(bool mounted);
    void contentSizeChanged();
    void geometryChanged();
    void dropTargetedChanged(bool targeted);

private:
    Phase m_phase = Phase::closed;
    bool m_contentMounted = false;
    QSizeF m_contentSize {0, 0};
    NotchGeometry m_geometry;
    bool m_dropTargeted = false;
};
