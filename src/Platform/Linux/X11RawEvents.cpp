#include "Platform/Linux/X11RawEvents.h"

#include "Platform/Linux/X11Connection.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

QByteArray X11RawEvents::displayName(const QByteArray& given)
{
    if (!given.isEmpty())
        return given;
    if (X11Connection* x11 = X11Connection::shared())
        return QByteArray(DisplayString(x11->display()));
    return qgetenv("DISPLAY");
}

std::optional<X11RawEvents::Connection> X11RawEvents::open(
    const QByteArray& displayName, std::initializer_list<int> rawEvents, Queue queue)
{
    if (displayName.isEmpty())
        return std::nullopt;
    Display* display = XOpenDisplay(displayName.constData());
    if (!display)
        return std::nullopt;
    if (queue == Queue::xcb)
        XSetEventQueueOwner(display, XCBOwnsEventQueue);
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    int major = 2;
    int minor = 2;
    // Version 2.1 and later deliver raw events of the master devices to the
    // root window whatever grabs are active; 2.0 only those of the physical
    // devices.
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError)
        || XIQueryVersion(display, &major, &minor) != Success || major < 2) {
        XCloseDisplay(display);
        return std::nullopt;
    }
    const bool masters = major > 2 || minor >= 1;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (const int event : rawEvents)
        XISetMask(bits, event);
    // Master devices only (where the server has them): every physical
    // device reports through its master, so each event counts once.
    XIEventMask mask {masters ? XIAllMasterDevices : XIAllDevices, int(sizeof(bits)), bits};
    const Window root = DefaultRootWindow(display);
    XISelectEvents(display, root, &mask, 1);
    XFlush(display);
    return Connection {display, root, opcode};
}
