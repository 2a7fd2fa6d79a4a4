#pragma once

#include <QImage>
#include <QObject>
#include <QRect>

// The picture the desktop shows behind every window, as the wallpaper tool
// (feh, nitrogen, the desktops' own) left it on the root window, and whether
// windows can be see-through at all.
//
// With a compositing manager the clear pixels of a window show what lies
// beneath. Without one they show black, so a window that wants to look
// see-through paints the desktop's picture under itself, the way
// pseudo-transparent desktop programs do.
class DesktopPicture : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the clear pixels of a window show what lies beneath.
    virtual bool windowsSeeThrough() const = 0;
    // The desktop's picture under `area` (device pixels, measured from the
    // top-left corner of the whole desktop), tiled where the picture is
    // smaller; a null image when the desktop publishes none.
    virtual QImage picture(const QRect& area) const = 0;

    // The process's instance: the root window's picture on an X11 display,
    // otherwise one that counts every window as see-through.
    static DesktopPicture& system();

signals:
    // The picture changed, or a compositing manager came or went.
    void changed();
};
