#include "Platform/Linux/XInputAccessibilityBackend.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

XInputAccessibilityBackend::XInputAccessibilityBackend(const QByteArray& displayName)
    : m_displayName(displayName)
{
}

QByteArray XInputAccessibilityBackend::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    if (qGuiApp) {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            if (Display* display = x11->display())
                return QByteArray(DisplayString(display));
        }
    }
    return qgetenv("DISPLAY");
}

bool XInputAccessibilityBackend::isTrusted()
{
    const QByteArray name = displayName();
    if (name.isEmpty())
        return false;
    Display* display = XOpenDisplay(name.constData());
    if (!display)
        return false;
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    bool trusted = false;
    // XIQueryVersion on a server without the extension would raise a protocol
    // error, so the extension is looked up first.
    if (XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError)) {
        int major = 2;
        int minor = 0;
        trusted = XIQueryVersion(display, &major, &minor) == Success && major >= 2;
    }
    XCloseDisplay(display);
    return trusted;
}
