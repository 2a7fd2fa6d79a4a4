#pragma once

#include <QList>
#include <QObject>
#include <QRect>

// Knows which application windows fill a screen: visible fullscreen or
// maximized windows on the current desktop. A wallpaper on a screen such a
// window covers cannot be seen and stops animating.
//
// system() gives the X11 watcher (EWMH stacking list and window states) on
// an X11 display; elsewhere a stand-in that never reports a covering
// window. Tests use FakeWindowCoverage.
class WindowCoverage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isAvailable() const { return false; }

    // The areas (device-independent pixels, desktop coordinates) of the
    // covering windows.
    QList<QRect> coveringWindows() const { return m_windows; }
    // Whether a covering window stands on the screen of that geometry (the
    // window's centre lies on it).
    bool isCovered(const QRect& screenGeometry) const;
    // The covering windows that are fullscreen (not merely maximized): a
    // film, a game or a presentation, which no reminder should interrupt.
    QList<QRect> fullscreenWindows() const { return m_fullscreen; }

    static WindowCoverage& system();

Q_SIGNALS:
    void changed();

protected:
    // Replaces the covering windows (and which of them are fullscreen);
    // signals when they differ.
    void setCoveringWindows(const QList<QRect>& windows, const QList<QRect>& fullscreen = {});

private:
    QList<QRect> m_windows;
    QList<QRect> m_fullscreen;
};
