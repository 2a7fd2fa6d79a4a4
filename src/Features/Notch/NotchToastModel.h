#pragma once

#include "Features/Notch/NotchGeometry.h"
#include "Features/Notch/NotchMotion.h"
#include "Models/NotchToastItem.h"

#include <QObject>
#include <QSizeF>
#include <optional>

// What the toast window draws: the item, whether it is out of the notch,
// the notch it grows from and the measured size of its content, with the
// shape's size and radii that follow.
class NotchToastModel : public QObject
{
    Q_OBJECT
public:
    explicit NotchToastModel(const NotchGeometry& geometry, QObject* parent = nullptr);

    const std::optional<NotchToastItem>& toast() const { return m_toast; }
    void setToast(const std::optional<NotchToastItem>& toast);
    bool shown() const { return m_shown; }
    void setShown(bool shown, NotchMotion::Kind motion = NotchMotion::Kind::none);
    const NotchGeometry& geometry() const { return m_geometry; }
    void setGeometry(const NotchGeometry& geometry);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size);

    QSizeF shapeSize(bool shown) const;
    double topRadius(bool shown) const;
    double bottomRadius(bool shown) const;
    QSizeF shapeSize() const { return shapeSize(m_shown); }
    double topRadius() const { return topRadius(m_shown); }
    double bottomRadius() const { return bottomRadius(m_shown); }

Q_SIGNALS:
    void toastChanged();
    void shownChanged(bool shown, NotchMotion::Kind motion);
    void geometryChanged();
    void contentSizeChanged();

private:
    std::optional<NotchToastItem> m_toast;
    bool m_shown = false;
    NotchGeometry m_geometry;
    QSizeF m_contentSize {0, 0};
};
