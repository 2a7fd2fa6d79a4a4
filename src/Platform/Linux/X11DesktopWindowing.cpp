#include "Platform/Linux/X11DesktopWindowing.h"

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ErrorTrap.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shapeconst.h>
#include <xcb/xcb.h>

namespace {

constexpr char HookedProperty[] = "_kivo_desktopWindowHooked";
// How long after mapping an ordinary window is put back in its place.
constexpr int kPlacedAgainMs = 250;

// Gives the window an empty region of the kind (ShapeInput, ShapeBounding),
// where the server has XFixes.
void setEmptyShape(Display* display, unsigned long window, int kind)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return;
    const XserverRegion empty = XFixesCreateRegion(display, nullptr, 0);
    XFixesSetWindowShapeRegion(display, window, kind, 0, 0, empty);
    XFixesDestroyRegion(display, empty);
}

} // namespace

X11DesktopWindowing::X11DesktopWindowing(X11Connection& connection)
    : m_connection(connection)
{
    qGuiApp->installNativeEventFilter(this);
}

X11DesktopWindowing::~X11DesktopWindowing()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11DesktopWindowing::isAvailable() const
{
    if (!m_connection.hasWindowManager())
        return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const auto supported = m_connection.atoms(m_connection.root(), "_NET_SUPPORTED");
    return supported && supported->contains(m_connection.atom("_NET_WM_WINDOW_TYPE_DESKTOP"));
}

bool X11DesktopWindowing::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || m_windows.isEmpty())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_REPARENT_NOTIFY)
        return false;
    const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
    if (m_windows.contains(reparent->window)) {
        applyInputShape(reparent->window);
        m_connection.flush();
    }
    return false; // Qt still needs to see it
}

QList<unsigned long> X11DesktopWindowing::framesAround(unsigned long window) const
{
    // The window manager's windows between ours and the root: a frame, and
    // with some window managers a wrapper inside it. A virtual root (a
    // screen-sized stand-in for the root some window managers use) ends the
    // walk: it must keep taking clicks.
    QList<unsigned long> frames;
    const QList<X11Connection::XId> virtualRoots
        = m_connection.windows(m_connection.root(), "_NET_VIRTUAL_ROOTS").value_or(QList<X11Connection::XId>());
    X11ErrorTrap trap;
    for (const X11Connection::XId parent : m_connection.parentsBelowRoot(window, 4)) {
        if (virtualRoots.contains(parent) || m_connection.cardinals(parent, "__SWM_VROOT")
            || m_connection.windows(parent, "__SWM_VROOT"))
            break;
        frames.append(parent);
    }
    return frames;
}

void X11DesktopWindowing::applyInputShape(unsigned long window)
{
    // An empty input region: the window still shows, but the pointer finds
    // whatever is underneath, as if the window were not there.
    QList<unsigned long> targets = framesAround(window);
    targets.prepend(window);
    X11ErrorTrap trap; // a frame may go while we shape it
    for (unsigned long target : std::as_const(targets))
        setEmptyShape(m_connection.display(), target, ShapeInput);
}

bool X11DesktopWindowing::hasCompositor() const
{
    return m_connection.hasCompositor();
}

void X11DesktopWindowing::clearBoundingShape(unsigned long window)
{
    // An empty bounding region: nothing of the window is drawn.
    setEmptyShape(m_connection.display(), window, ShapeBounding);
}

void X11DesktopWindowing::applyNativeProperties(QWindow* window, quint32 desktop)
{
    if (!window)
        return;
    const Window xid = window->winId();

    writeTypeAndStates(window);
    m_connection.requestDesktop(window, desktop);

    // Never the input focus, whatever Qt writes into the hints later.
    m_connection.refuseInputFocus(xid);

    if (!m_windows.contains(xid)) {
        m_windows.insert(xid);
        QObject::connect(window, &QObject::destroyed, [this, xid] { m_windows.remove(xid); });
    }
    applyInputShape(xid);
    if (window->property(OverlayOnlyProperty).toBool() && !hasCompositor())
        clearBoundingShape(xid);
    m_connection.flush();

    // Window managers erase the type-related states and the desktop when a
    // window is hidden; write them again each time, before Qt maps the
    // window (visibleChanged comes first).
    if (!window->property(HookedProperty).toBool()) {
        window->setProperty(HookedProperty, true);
        QObject::connect(window, &QWindow::visibleChanged, window, [this, window](bool visible) {
            if (!visible)
                return;
            writeTypeAndStates(window);
            if (const auto requested = X11Connection::requestedDesktop(window))
                m_connection.setCardinals(window->winId(), "_NET_WM_DESKTOP", {*requested});
            m_connection.flush();
            if (levelOf(window) == Level::aboveDesktop) {
                // An ordinary window is placed by the window manager, which
                // may move it onto another screen than the one it covers
                // (xfwm4 does); once managed, it goes where it belongs.
                QTimer::singleShot(kPlacedAgainMs, window, [window] {
                    const QRect wanted = window->property(GeometryProperty).toRect();
                    if (wanted.isValid())
                        window->setGeometry(wanted);
                });
            }
        });
    }
}

void X11DesktopWindowing::writeTypeAndStates(QWindow* window)
{
    const Window xid = window->winId();
    const bool desktopType = levelOf(window) == Level::desktop;
    m_connection.setAtoms(xid, "_NET_WM_WINDOW_TYPE",
        {m_connection.atom(desktopType ? "_NET_WM_WINDOW_TYPE_DESKTOP" : "_NET_WM_WINDOW_TYPE_NORMAL")});

    // Keep what Qt or others put there; add ours.
    QList<X11Connection::XId> states = m_connection.atoms(xid, "_NET_WM_STATE").value_or(QList<X11Connection::XId>());
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_BELOW"}) {
        const X11Connection::XId state = m_connection.atom(name);
        if (!states.contains(state))
            states.append(state);
    }
    m_connection.setAtoms(xid, "_NET_WM_STATE", states);
}

void X11DesktopWindowing::setDesktop(QWindow* window, quint32 desktop)
{
    m_connection.requestDesktop(window, desktop);
}
