#pragma once

#include <QObject>

// The desktop's "reduce motion" wish: animations turned off in its settings.
// Unknown counts as motion on.
//
// system() reads the desktop's animation setting through the settings
// portal (GNOME's enable-animations, KDE's animation speed) and follows its
// changes. Tests use FakeReduceMotion.
class ReduceMotion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
public:
    using QObject::QObject;

    bool reduceMotion() const { return m_reduce; }

    static ReduceMotion& system();

Q_SIGNALS:
    void reduceMotionChanged();

protected:
    void setReduceMotion(bool reduce);

private:
    bool m_reduce = false;
};
