#include "Platform/Linux/X11WindowCoverage.h"

#include "Core/Log.h"
#include "Platform/Linux/X11ErrorTrap.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

std::optional<QList<unsigned long>> longs(Display* display, Window window, const char* name, Atom type)
{
    X11ErrorTrap trap;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    const int status = XGetWindowProperty(
        display, window, property, 0, 1 << 16, False, type, &actualType, &format, &count, &after, &data);
    if (status != Success || trap.failed() || actualType != type || format != 32) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    QList<unsigned long> values;
    const auto* items = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i)
        values.append(static_cast<unsigned long>(items[i]));
    if (data)
        XFree(data);
    return values;
}

} // namespace

X11WindowCoverage::X11WindowCoverage(QObject* parent)
    : WindowCoverage(parent)
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* qtDisplay = x11 ? x11->display() : nullptr;
    if (!qtDisplay)
        return;
    m_display = XOpenDisplay(DisplayString(qtDisplay));
    if (!m_display) {
        qCWarning(lcPlatform) << "cannot open an X connection; covered wallpapers keep animating";
        return;
    }
    m_root = DefaultRootWindow(m_display);
    XSelectInput(m_display, m_root, PropertyChangeMask | SubstructureNotifyMask);
    XFlush(m_display);
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11WindowCoverage::readEvents);
    // Window managers change several properties per action; one look after
    // the burst is enough.
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(30);
    connect(m_refresh, &QTimer::timeout, this, &X11WindowCoverage::refresh);
    refresh();
}

X11WindowCoverage::~X11WindowCoverage()
{
    delete m_notifier;
    if (m_display)
        XCloseDisplay(m_display);
}

void X11WindowCoverage::readEvents()
{
    bool relevant = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        switch (event.type) {
        case PropertyNotify:
        case ConfigureNotify:
        case MapNotify:
        case UnmapNotify:
        case DestroyNotify:
            relevant = true;
            break;
        default:
            break;
        }
    }
    if (relevant)
        scheduleRefresh();
}

void X11WindowCoverage::scheduleRefresh()
{
    if (!m_refresh->isActive())
        m_refresh->start();
}

void X11WindowCoverage::refresh()
{
    const Atom fullscreen = XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
    const Atom maxVert = XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom maxHorz = XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const Atom hidden = XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False);

    const auto desktops = longs(m_display, m_root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    const unsigned long current = desktops && !desktops->isEmpty() ? desktops->first() : 0;
    const auto clients = longs(m_display, m_root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;

    QList<QRect> covering;
    QList<QRect> fullscreenOnes;
    QSet<unsigned long> seen;
    X11ErrorTrap trap;
    for (const unsigned long client : clients.value_or(QList<unsigned long>())) {
        seen.insert(client);
        if (!m_watched.contains(client)) {
            // State changes arrive on the client; moves on its frame, which
            // the root's substructure events report.
            XSelectInput(m_display, client, PropertyChangeMask | StructureNotifyMask);
        }
        const auto states = longs(m_display, client, "_NET_WM_STATE", XA_ATOM);
        if (!states || states->contains(hidden))
            continue;
        const bool fills = states->contains(fullscreen) || (states->contains(maxVert) && states->contains(maxHorz));
        if (!fills)
            continue;
        const auto desktop = longs(m_display, client, "_NET_WM_DESKTOP", XA_CARDINAL);
        if (desktop && !desktop->isEmpty() && desktop->first() != current && desktop->first() != 0xFFFFFFFFul)
            continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, client, &attributes) || attributes.map_state != IsViewable)
            continue;
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(m_display, client, m_root, 0, 0, &x, &y, &child))
            continue;
        const QRect area(int(x / ratio), int(y / ratio), int(attributes.width / ratio), int(attributes.height / ratio));
        covering.append(area);
        if (states->contains(fullscreen))
            fullscreenOnes.append(area);
    }
    XSync(m_display, False);
    m_watched = seen;
    setCoveringWindows(covering, fullscreenOnes);
}
