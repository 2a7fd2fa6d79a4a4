#include "Platform/Linux/X11PanelWindowing.h"

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ErrorTrap.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <array>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shapeconst.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr char PanelHookedProperty[] = "_kivo_panelWindowHooked";
// Kept above other windows, on every desktop, out of taskbars and pagers.
constexpr std::array<const char*, 4> PanelStateNames {
    "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};

// Qt's region (window coordinates, device-independent) in device pixels.
QRegion toDevice(const QRegion& region, const QWidget* widget)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    if (qFuzzyCompare(ratio, 1.0))
        return region;
    QRegion scaled;
    for (const QRect& r : region)
        scaled += QRect(QPoint(qFloor(r.x() * ratio), qFloor(r.y() * ratio)),
            QPoint(qCeil((r.right() + 1) * ratio) - 1, qCeil((r.bottom() + 1) * ratio) - 1));
    return scaled;
}

XserverRegion makeRegion(Display* display, const QRegion& region, const QPoint& offset)
{
    std::vector<XRectangle> rects;
    rects.reserve(size_t(region.rectCount()));
    for (const QRect& r : region)
        rects.push_back(
            XRectangle {short(r.x() + offset.x()), short(r.y() + offset.y()), ushort(r.width()), ushort(r.height())});
    return XFixesCreateRegion(display, rects.data(), int(rects.size()));
}

} // namespace

namespace {

// The XFixes selection event as it comes off the wire (Xlib's own struct
// is laid out for Xlib's queue, not for the events Qt's connection reads).
struct SelectionNotifyWire {
    quint8 responseType;
    quint8 subtype;
    quint16 sequence;
    quint32 window;
    quint32 owner;
    quint32 selection;
    quint32 timestamp;
    quint32 selectionTimestamp;
    quint8 pad[8];
};
static_assert(sizeof(SelectionNotifyWire) == 32);

} // namespace

X11PanelWindowing::X11PanelWindowing(X11Connection& connection)
    : m_connection(connection)
{
    Display* display = m_connection.display();
    int errorBase = 0;
    if (XFixesQueryExtension(display, &m_fixesEventBase, &errorBase)) {
        // The events come on the connection Qt reads, through the filter.
        XFixesSelectSelectionInput(display, DefaultRootWindow(display),
            m_connection.atom(m_connection.compositingSelection().constData()),
            XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                | XFixesSelectionClientCloseNotifyMask);
        m_connection.flush();
    } else {
        m_fixesEventBase = -1;
    }
    m_compositing = m_connection.hasCompositor();
    qGuiApp->installNativeEventFilter(this);
}

X11PanelWindowing::~X11PanelWindowing()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11PanelWindowing::canBlend() const
{
    // Without the selection events the answer is asked each time.
    return m_fixesEventBase >= 0 ? m_compositing : m_connection.hasCompositor();
}

void X11PanelWindowing::applyNativeProperties(QWindow* window)
{
    if (!window)
        return;
    const Window xid = window->winId();
    writeTypeAndStates(window);
    m_connection.requestDesktop(window, 0xFFFFFFFFu);

    m_connection.refuseInputFocus(xid);
    dropTakeFocus(xid);
    // A user time of 0 asks the window manager not to focus the window when
    // it is mapped.
    m_connection.setCardinals(xid, "_NET_WM_USER_TIME", {0});
    if (!m_inputRegions.contains(xid)) {
        m_inputRegions.insert(xid, QRegion());
        QObject::connect(window, &QObject::destroyed, [this, xid] { m_inputRegions.remove(xid); });
    }
    applyInputRegion(xid, m_inputRegions.value(xid));
    m_connection.flush();

    // Window managers drop the states and the desktop when a window is
    // hidden; Qt rewrites the protocols and hints on show. Write ours again
    // each time, before the map.
    if (!window->property(PanelHookedProperty).toBool()) {
        window->setProperty(PanelHookedProperty, true);
        QObject::connect(window, &QWindow::visibleChanged, window, [this, window](bool visible) {
            if (!visible)
                return;
            const Window id = window->winId();
            writeTypeAndStates(window);
            // Qt maps the window after this signal; the request must
            // reach the window manager after the map.
            QMetaObject::invokeMethod(
                window,
                [this, window] {
                    if (window->isVisible()) {
                        askForStatesAndDesktop(window->winId());
                        m_connection.flush();
                    }
                },
                Qt::QueuedConnection);
            dropTakeFocus(id);
            m_connection.setCardinals(id, "_NET_WM_DESKTOP", {0xFFFFFFFFu});
            m_connection.setCardinals(id, "_NET_WM_USER_TIME", {0});
            m_connection.flush();
        });
    }
}

void X11PanelWindowing::writeTypeAndStates(QWindow* window)
{
    const Window xid = window->winId();
    m_connection.setAtoms(xid, "_NET_WM_WINDOW_TYPE", {m_connection.atom("_NET_WM_WINDOW_TYPE_NOTIFICATION")});
    QList<X11Connection::XId> states = m_connection.atoms(xid, "_NET_WM_STATE").value_or(QList<X11Connection::XId>());
    for (const char* name : PanelStateNames) {
        const X11Connection::XId state = m_connection.atom(name);
        if (!states.contains(state))
            states.append(state);
    }
    m_connection.setAtoms(xid, "_NET_WM_STATE", states);
}

void X11PanelWindowing::askForStatesAndDesktop(unsigned long window)
{
    // The property is only read when the window manager takes the window
    // on. A busy one may still be withdrawing it from its last hide, and
    // then clears the property after it was written. Asked for this way,
    // after the map, the states and the desktop are applied once the window
    // is managed.
    constexpr long Add = 1;
    constexpr long FromApplication = 1;
    // A request carries two states at most.
    for (size_t i = 0; i < PanelStateNames.size(); i += 2)
        m_connection.sendToRoot(window, "_NET_WM_STATE",
            {Add, long(m_connection.atom(PanelStateNames[i])), long(m_connection.atom(PanelStateNames[i + 1])),
                FromApplication, 0});
    constexpr long EveryDesktop = 0xFFFFFFFFL;
    m_connection.sendToRoot(window, "_NET_WM_DESKTOP", {EveryDesktop, FromApplication, 0, 0, 0});
}

void X11PanelWindowing::dropTakeFocus(unsigned long window)
{
    // With the input hint off, WM_TAKE_FOCUS would still invite the window
    // manager to hand the focus over on a click.
    const QList<X11Connection::XId> protocols
        = m_connection.atoms(window, "WM_PROTOCOLS").value_or(QList<X11Connection::XId>());
    const X11Connection::XId takeFocus = m_connection.atom("WM_TAKE_FOCUS");
    if (!protocols.contains(takeFocus))
        return;
    QList<X11Connection::XId> kept = protocols;
    kept.removeAll(takeFocus);
    m_connection.setAtoms(window, "WM_PROTOCOLS", kept);
}

void X11PanelWindowing::setInputRegion(QWidget* widget, const QRegion& region)
{
    if (!widget || !widget->windowHandle())
        return;
    const Window xid = widget->winId();
    const QRegion device = toDevice(region, widget);
    if (m_inputRegions.contains(xid) && m_inputRegions.value(xid) == device)
        return;
    m_inputRegions.insert(xid, device);
    applyInputRegion(xid, device);
    m_connection.flush();
}

void X11PanelWindowing::applyInputRegion(unsigned long window, const QRegion& region)
{
    Display* display = m_connection.display();
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return;
    X11ErrorTrap trap;
    const XserverRegion own = makeRegion(display, region, QPoint());
    XFixesSetWindowShapeRegion(display, window, ShapeInput, 0, 0, own);
    XFixesDestroyRegion(display, own);
    // Each frame gets the region where the window sits inside it.
    for (unsigned long frame : m_connection.parentsBelowRoot(window, 4)) {
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, window, frame, 0, 0, &x, &y, &child))
            continue;
        const XserverRegion framed = makeRegion(display, region, QPoint(x, y));
        XFixesSetWindowShapeRegion(display, frame, ShapeInput, 0, 0, framed);
        XFixesDestroyRegion(display, framed);
    }
}

void X11PanelWindowing::setVisibleRegion(QWidget* widget, const QRegion& outline, const QRegion& blendRoom)
{
    if (!widget || !widget->windowHandle())
        return;
    const Window xid = widget->winId();
    if (!m_visible.contains(xid))
        QObject::connect(widget->windowHandle(), &QObject::destroyed, [this, xid] { m_visible.remove(xid); });
    Visible& visible = m_visible[xid];
    visible.outline = toDevice(outline, widget);
    visible.blendRoom = toDevice(blendRoom, widget);
    visible.seeThrough = widget->testAttribute(Qt::WA_TranslucentBackground);
    applyVisibleRegion(xid);
}

void X11PanelWindowing::applyVisibleRegion(unsigned long window)
{
    const auto found = m_visible.find(window);
    if (found == m_visible.end())
        return;
    Visible& visible = *found;
    QRegion shown = visible.outline;
    if (!shown.isEmpty() && visible.seeThrough && canBlend())
        shown += visible.blendRoom;
    // An empty bounding region would be read as "no shape" (the whole
    // window); a single pixel off the window shows nothing instead.
    if (shown.isEmpty())
        shown = QRegion(-1, -1, 1, 1);
    if (visible.hasApplied && visible.applied == shown)
        return;
    Display* display = m_connection.display();
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return;
    X11ErrorTrap trap;
    const XserverRegion shape = makeRegion(display, shown, QPoint());
    XFixesSetWindowShapeRegion(display, window, ShapeBounding, 0, 0, shape);
    XFixesDestroyRegion(display, shape);
    m_connection.flush();
    visible.applied = shown;
    visible.hasApplied = true;
}

void X11PanelWindowing::raise(QWidget* widget)
{
    if (!widget || !widget->windowHandle())
        return;
    // A restack request through the window manager (source 2: a pager or
    // similar tool asks), which, unlike an activation, leaves the focus where
    // it is.
    const Window xid = widget->winId();
    if (m_connection.hasWindowManager() && m_connection.isManaged(xid))
        m_connection.sendToRoot(xid, "_NET_RESTACK_WINDOW", {2, 0, 0 /* Above */, 0, 0});
    else
        XRaiseWindow(m_connection.display(), xid);
    m_connection.flush();
}

bool X11PanelWindowing::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (m_fixesEventBase >= 0 && (event->response_type & ~0x80) == m_fixesEventBase + XFixesSelectionNotify) {
        const auto* notify = static_cast<const SelectionNotifyWire*>(message);
        if (notify->selection == m_connection.atom(m_connection.compositingSelection().constData())) {
            m_compositing = notify->subtype == XFixesSetSelectionOwnerNotify && notify->owner != None;
            for (auto it = m_visible.keyBegin(); it != m_visible.keyEnd(); ++it)
                applyVisibleRegion(*it);
        }
        return false;
    }
    if (m_inputRegions.isEmpty())
        return false;
    if ((event->response_type & ~0x80) != XCB_REPARENT_NOTIFY)
        return false;
    const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
    if (const auto found = m_inputRegions.constFind(reparent->window); found != m_inputRegions.cend()) {
        applyInputRegion(reparent->window, *found);
        m_connection.flush();
    }
    return false;
}

namespace {

// Where there is no X11 display: the portable flags only.
class QtPanelWindowing : public PanelWindowing
{
public:
    bool canBlend() const override { return true; }
    void setInputRegion(QWidget* widget, const QRegion& region) override
    {
        if (QWindow* window = widget ? widget->windowHandle() : nullptr)
            window->setFlag(Qt::WindowTransparentForInput, region.isEmpty());
    }
    void setVisibleRegion(QWidget*, const QRegion&, const QRegion&) override { }
    void raise(QWidget* widget) override
    {
        if (widget)
            widget->raise();
    }

protected:
    void applyNativeProperties(QWindow*) override { }
};

} // namespace

PanelWindowing& PanelWindowing::system()
{
    static PanelWindowing* windowing = []() -> PanelWindowing* {
        if (X11Connection* connection = X11Connection::shared())
            return new X11PanelWindowing(*connection);
        return new QtPanelWindowing;
    }();
    return *windowing;
}
