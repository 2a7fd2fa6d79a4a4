#include "Platform/Linux/X11WindowActivation.h"

#include "Platform/Linux/X11Connection.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Runs once, when the window is first exposed (mapped by the window
// manager), then removes itself.
class ExposeOnce : public QObject
{
public:
    ExposeOnce(QWindow* window, std::function<void()> action)
        : QObject(window)
        , m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose) {
            watched->removeEventFilter(this);
            auto action = std::move(m_action);
            deleteLater();
            if (action)
                action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

// After the Qt code above: Xlib defines macros (Expose, None, ...) that
// clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr quint32 kAllDesktops = 0xFFFFFFFFu;

} // namespace

X11WindowActivation::X11WindowActivation(X11Connection& x11)
    : m_x11(x11)
{
}

X11WindowActivation::~X11WindowActivation()
{
    if (m_timeDisplay)
        XCloseDisplay(m_timeDisplay);
}

unsigned long X11WindowActivation::serverTime()
{
    if (!m_timeDisplay) {
        m_timeDisplay = XOpenDisplay(DisplayString(m_x11.display()));
        if (!m_timeDisplay)
            return CurrentTime;
        const Window root = DefaultRootWindow(m_timeDisplay);
        m_timeWindow = XCreateSimpleWindow(m_timeDisplay, root, -1, -1, 1, 1, 0, 0, 0);
        XSelectInput(m_timeDisplay, m_timeWindow, PropertyChangeMask);
    }
    const Atom atom = XInternAtom(m_timeDisplay, "_KIVO_TIMESTAMP", False);
    // Appending nothing changes nothing but still reports the change, with
    // the server's time.
    XChangeProperty(m_timeDisplay, m_timeWindow, atom, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(m_timeDisplay, m_timeWindow, PropertyChangeMask, &event);
    return event.xproperty.time;
}

void X11WindowActivation::bringForward(QWidget* widget)
{
    if (!widget)
        return;
    widget->winId(); // a native window to write to before it is mapped
    QWindow* window = widget->windowHandle();
    if (!window) {
        QtWindowActivation().bringForward(widget);
        return;
    }
    const X11Connection::XId xid = window->winId();
    const auto current = m_x11.cardinals(m_x11.root(), "_NET_CURRENT_DESKTOP");
    if (current && !current->isEmpty()) {
        const auto on = m_x11.cardinals(xid, "_NET_WM_DESKTOP");
        const bool here = on && !on->isEmpty() && (on->first() == current->first() || on->first() == kAllDesktops);
        // Unmapped: the property itself, read when it is mapped; mapped: a
        // request to move it here rather than taking the user there.
        if (!widget->isVisible() || !here)
            m_x11.requestDesktop(window, current->first());
    }
    const bool managed = widget->isVisible() && m_x11.isManaged(xid);
    widget->show();
    widget->raise();
    if (managed) {
        activate(widget);
        return;
    }
    QPointer<QWidget> target(widget);
    new ExposeOnce(window, [this, target] {
        if (target)
            activate(target);
    });
}

void X11WindowActivation::activate(QWidget* widget)
{
    QWindow* window = widget->windowHandle();
    if (!window)
        return;
    const X11Connection::XId xid = window->winId();
    const unsigned long time = serverTime();
    // Qt keeps the user time on a helper window when it has one.
    X11Connection::XId userTimeWindow = xid;
    if (const auto named = m_x11.windows(xid, "_NET_WM_USER_TIME_WINDOW"); named && !named->isEmpty())
        userTimeWindow = named->first();
    m_x11.setCardinals(userTimeWindow, "_NET_WM_USER_TIME", {quint32(time)});
    // Source indication 1: an application asks, with the time of the
    // user's request.
    m_x11.sendToRoot(xid, "_NET_ACTIVE_WINDOW", {1, long(time), 0, 0, 0});
    m_x11.flush();
}
