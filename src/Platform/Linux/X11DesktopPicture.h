#pragma once

#include "Platform/DesktopPicture.h"

class X11Connection;

// The root window's picture as wallpaper tools publish it: the pixmap named
// by _XROOTPMAP_ID, else by ESETROOT_PMAP_ID (older tools set only that).
// Both properties are followed, and so is the owner of the compositing
// manager's selection _NET_WM_CM_S<screen>.
//
// The pixmap is read whole once per change and kept; every desktop window
// crops its own part from the copy.
class X11DesktopPicture : public DesktopPicture
{
    Q_OBJECT
public:
    explicit X11DesktopPicture(X11Connection& connection, QObject* parent = nullptr);

    bool windowsSeeThrough() const override { return m_compositor; }
    QImage picture(const QRect& area) const override;

    // The pixels of an X image of 24 or 32 bits per pixel with 8-bit red,
    // green and blue (or 16 bits in 5-6-5) as an opaque image; null for any
    // other layout, which is left unread rather than shown in wrong colours.
    static QImage fromXImagePixels(const uchar* data, int width, int height, int bytesPerLine, int bitsPerPixel,
        unsigned long redMask, unsigned long greenMask, unsigned long blueMask);
    // The part `area` of a picture laid from the desktop's top-left corner
    // and repeated, as the X server tiles a root background.
    static QImage tiled(const QImage& whole, const QRect& area);

private:
    void onRootPropertyChanged(unsigned long atom);
    bool readCompositor() const;
    // The published pixmap, read; null when none is published or it is gone.
    QImage readPixmap() const;

    X11Connection& m_connection;
    unsigned long m_compositorSelection = 0;
    bool m_compositor = false;
    // The pixmap as last read; m_loaded false until it is read again.
    mutable QImage m_whole;
    mutable bool m_loaded = false;
};
