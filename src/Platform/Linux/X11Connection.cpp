/*
 * Reads and writes X11 window properties over Qt's own display connection, and watches the root
 * window and selection owners over a second one. Readers go through readProperty(), which copies
 * the data out of Xlib's buffer, and then through a check of type and format. Writers only queue
 * requests, so a caller that needs them on the server soon calls flush(). Events of the second
 * connection wake a socket notifier, and readEvents() turns them into signals. Both connections
 * reach the same server, so window ids and cached atoms are valid on either.
 */
#include "Platform/Linux/X11Connection.h"

#include "Core/Log.h"
#include "Platform/Linux/X11ErrorTrap.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace {

// The QWindow property that keeps the desktop asked for.
constexpr char RequestedDesktopProperty[] = "_kivo_requestedDesktop";
// Enough for any list of windows or desktops a window manager publishes.
constexpr long MaxPropertyLongs = 1 << 16;

// An owned copy of one property's value; count is in items of the given format, not in bytes.
struct RawProperty {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    QByteArray bytes; // format 32 items are longs, as Xlib hands them out
};

std::optional<RawProperty> readProperty(Display* display, Window window, Atom property, Atom type)
{
    // The window may belong to another program and vanish at any moment; the trap turns the
    // resulting X error into a nullopt.
    X11ErrorTrap trap;
    RawProperty raw;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(
        display, window, property, 0, MaxPropertyLongs, False, type, &raw.type, &raw.format, &raw.count, &after, &data);
    if (status != Success || trap.failed() || raw.type == None) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    if (data) {
        // Item size follows Xlib's memory layout, not the wire format: three format 32 items take
        // 24 bytes where long has 8, and counting 4 bytes each would cut the copy in half.
        const int itemSize = raw.format == 32 ? int(sizeof(long)) : raw.format / 8;
        raw.bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(raw.count) * itemSize);
        XFree(data);
    }
    return raw;
}

// Insists on the exact type because Xlib answers a type mismatch with the actual type and no
// items, which would otherwise pass for an empty list. A property that exists with no items does
// give an empty list, so callers check for both.
std::optional<QList<unsigned long>> readLongs(Display* display, Window window, Atom property, Atom type)
{
    const auto raw = readProperty(display, window, property, type);
    if (!raw || raw->format != 32 || raw->type != type)
        return std::nullopt;
    QList<unsigned long> values;
    const auto* items = reinterpret_cast<const long*>(raw->bytes.constData());
    for (unsigned long i = 0; i < raw->count; ++i)
        values.append(static_cast<unsigned long>(items[i]));
    return values;
}

} // namespace

// Makes one attempt per process. A call before the application object exists does not count as the
// attempt, so a later one can still succeed. The application owns the instance; once it is
// destroyed the QPointer reads null, and tried keeps a new one from being made.
X11Connection* X11Connection::shared()
{
    static QPointer<X11Connection> instance;
    static bool tried = false;
    if (instance || tried || !qGuiApp)
        return instance;
    tried = true;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return nullptr;
    Display* watcher = XOpenDisplay(DisplayString(display));
    if (!watcher) {
        qCWarning(lcPlatform) << "cannot open a second X connection; desktop and work-area changes go unseen";
    }
    // A null watcher is accepted: property reads and writes still work, while watchSelection()
    // returns false.
    instance = new X11Connection(display, watcher, qGuiApp);
    return instance;
}

X11Connection::X11Connection(Display* display, Display* watcher, QObject* parent)
    : QObject(parent)
    , m_display(display)
    , m_watcher(watcher)
    , m_root(DefaultRootWindow(display))
{
    if (m_watcher) {
        XSelectInput(m_watcher, DefaultRootWindow(m_watcher), PropertyChangeMask);
        // XSelectInput() only fills the output buffer. Without the flush the server would not
        // learn of the mask, and the notifier would have no events to wake for.
        XFlush(m_watcher);
        m_notifier = new QSocketNotifier(ConnectionNumber(m_watcher), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11Connection::readEvents);
    }
}

X11Connection::~X11Connection()
{
    // The notifier has to go before XCloseDisplay() closes the descriptor it watches; left to
    // QObject's child cleanup, it would outlive the connection. m_display is Qt's and stays open.
    delete m_notifier;
    if (m_watcher)
        XCloseDisplay(m_watcher);
}

void X11Connection::readEvents()
{
    // Only this loop reads from the watching connection, so nothing waits in
    // its queue once the loop ends.
    while (XPending(m_watcher) > 0) {
        XEvent event;
        XNextEvent(m_watcher, &event);
        // Extension events have no fixed number: the type is the base the server assigned plus the
        // extension's own offset. The check for a base of at least 0 keeps this branch off until
        // watchSelection() has found the extension.
        if (event.type == PropertyNotify && event.xproperty.window == m_root)
            emit rootPropertyChanged(event.xproperty.atom);
        else if (m_fixesEventBase >= 0 && event.type == m_fixesEventBase + XFixesSelectionNotify)
            emit selectionOwnerChanged(reinterpret_cast<const XFixesSelectionNotifyEvent&>(event).selection);
    }
}

QByteArray X11Connection::compositingSelection() const
{
    return "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(m_display));
}

bool X11Connection::hasCompositor() const
{
    return XGetSelectionOwner(m_display, atom(compositingSelection().constData())) != None;
}

// Asks the server once per name and answers from the cache afterwards, which saves a round trip.
// Passing False creates an atom that does not exist yet, so looking for a property nobody has set
// still works.
X11Connection::XId X11Connection::atom(const char* name) const
{
    const QByteArray key(name);
    auto it = m_atoms.constFind(key);
    if (it != m_atoms.constEnd())
        return it.value();
    const Atom value = XInternAtom(m_display, name, False);
    m_atoms.insert(key, value);
    return value;
}

QSize X11Connection::rootSize() const
{
    const int screen = DefaultScreen(m_display);
    return QSize(DisplayWidth(m_display, screen), DisplayHeight(m_display, screen));
}

std::optional<QList<quint32>> X11Connection::cardinals(XId window, const char* property) const
{
    const auto longs = readLongs(m_display, window, atom(property), XA_CARDINAL);
    if (!longs)
        return std::nullopt;
    QList<quint32> values;
    values.reserve(longs->size());
    // Only the low 32 bits carry the value. A long that arrives sign-extended, with all bits set,
    // still narrows to 0xFFFFFFFF, the number for all desktops.
    for (unsigned long value : *longs)
        values.append(quint32(value));
    return values;
}

std::optional<QList<X11Connection::XId>> X11Connection::windows(XId window, const char* property) const
{
    return readLongs(m_display, window, atom(property), XA_WINDOW);
}

std::optional<QList<X11Connection::XId>> X11Connection::atoms(XId window, const char* property) const
{
    return readLongs(m_display, window, atom(property), XA_ATOM);
}

std::optional<QList<X11Connection::XId>> X11Connection::pixmaps(XId window, const char* property) const
{
    return readLongs(m_display, window, atom(property), XA_PIXMAP);
}

bool X11Connection::watchSelection(const char* selection)
{
    if (!m_watcher)
        return false;
    int errorBase = 0;
    // The event base doubles as the flag for a completed query, so the extension is looked up once
    // however many selections are watched. Going back to -1 on failure keeps readEvents() from
    // matching and lets a later call try again.
    if (m_fixesEventBase < 0 && !XFixesQueryExtension(m_watcher, &m_fixesEventBase, &errorBase)) {
        m_fixesEventBase = -1;
        return false;
    }
    // Ownership can also end without a new owner, when the owning window is destroyed or its
    // client disconnects; the two extra masks report those cases.
    XFixesSelectSelectionInput(m_watcher, DefaultRootWindow(m_watcher), atom(selection),
        XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
            | XFixesSelectionClientCloseNotifyMask);
    XFlush(m_watcher);
    return true;
}

// Empty strings between others are kept, since their position may matter: "a\0\0b\0" gives "a", ""
// and "b". Without chopping the final NUL, the split would add an empty string at the end.
QStringList X11Connection::utf8Strings(XId window, const char* property) const
{
    const auto raw = readProperty(m_display, window, atom(property), atom("UTF8_STRING"));
    if (!raw || raw->format != 8)
        return {};
    QByteArray bytes = raw->bytes;
    // Each string ends in a NUL; the last one may lack it.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    if (bytes.isEmpty())
        return {};
    QStringList strings;
    for (const QByteArray& chunk : bytes.split('\0'))
        strings.append(QString::fromUtf8(chunk));
    return strings;
}

// Xlib takes format 32 data as an array of long, so the values are widened first; passing the
// quint32 array directly would make it read past the end where long has 8 bytes. An empty list
// leaves an empty property, not a missing one.
void X11Connection::setCardinals(XId window, const char* property, const QList<quint32>& values)
{
    QList<long> longs;
    for (quint32 value : values)
        longs.append(long(value));
    XChangeProperty(m_display, window, atom(property), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(longs.constData()), int(longs.size()));
}

void X11Connection::setAtoms(XId window, const char* property, const QList<XId>& values)
{
    QList<long> longs;
    for (XId value : values)
        longs.append(long(value));
    XChangeProperty(m_display, window, atom(property), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(longs.constData()), int(longs.size()));
}

void X11Connection::sendToRoot(XId window, const char* messageType, const std::array<long, 5>& data)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(messageType);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[size_t(i)];
    // Window managers select these two substructure masks on the root window, which is how the
    // message reaches them although it is about another window.
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void X11Connection::flush()
{
    XFlush(m_display);
}

bool X11Connection::hasWindowManager() const
{
    const auto check = windows(m_root, "_NET_SUPPORTING_WM_CHECK");
    if (!check || check->isEmpty())
        return false;
    // A window manager that died leaves the root property behind; its check
    // window is then gone or no longer names itself.
    const auto self = windows(check->first(), "_NET_SUPPORTING_WM_CHECK");
    // If the check window has gone, the second read gives nullopt and counts as no window manager.
    return self && !self->isEmpty() && self->first() == check->first();
}

bool X11Connection::isManaged(XId window) const
{
    // The property WM_STATE has a type of the same name, hence the atom passed twice. Its first
    // item is the state; a minimized window is iconic, not withdrawn, and so still counts as
    // managed.
    const Atom wmState = atom("WM_STATE");
    const auto state = readLongs(m_display, window, wmState, wmState);
    return state && !state->isEmpty() && state->first() != WithdrawnState;
}

// Climbs one XQueryTree() at a time. For a window in a wrapper in a frame it returns the wrapper,
// then the frame; with maxDepth 1 only the wrapper. An error midway keeps the ancestors found so
// far.
QList<X11Connection::XId> X11Connection::parentsBelowRoot(XId window, int maxDepth) const
{
    QList<XId> parents;
    X11ErrorTrap trap;
    Window current = window;
    for (int depth = 0; depth < maxDepth; ++depth) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, current, &root, &parent, &children, &count) || trap.failed())
            break;
        // Xlib allocates the child list even though only the parent is wanted, so it is freed on
        // every round.
        if (children)
            XFree(children);
        if (parent == 0 || parent == root)
            break;
        parents.append(parent);
        current = parent;
    }
    return parents;
}

// XSetWMHints() replaces the whole property, so existing hints are read and changed in place;
// writing a fresh structure over them would lose the icon or window group. The request is not
// flushed here.
void X11Connection::refuseInputFocus(XId window)
{
    if (XWMHints* hints = XGetWMHints(m_display, window)) {
        hints->flags |= InputHint;
        hints->input = False;
        XSetWMHints(m_display, window, hints);
        XFree(hints);
    } else {
        XWMHints fresh {};
        fresh.flags = InputHint;
        fresh.input = False;
        XSetWMHints(m_display, window, &fresh);
    }
}

void X11Connection::requestDesktop(QWindow* window, quint32 desktop)
{
    if (!window)
        return;
    window->setProperty(RequestedDesktopProperty, desktop);
    // Without a native window there is nothing to write to yet; making one
    // here would bypass the widget that owns the window. A desktop-level
    // window writes the kept choice before it is first mapped.
    if (!window->handle())
        return;
    const Window xid = window->winId();
    // Once a window is managed, the window manager maintains the desktop property, so a direct
    // write would not move the window. Before that there is nobody to ask, and the property is
    // what the window manager reads when the window is mapped.
    if (hasWindowManager() && isManaged(xid)) {
        // Source indication 1: a normal application asks.
        sendToRoot(xid, "_NET_WM_DESKTOP", {long(desktop), 1, 0, 0, 0});
    } else {
        setCardinals(xid, "_NET_WM_DESKTOP", {desktop});
    }
    flush();
}

std::optional<quint32> X11Connection::requestedDesktop(const QWindow* window)
{
    if (!window)
        return std::nullopt;
    const QVariant value = window->property(RequestedDesktopProperty);
    // An unset property is invalid, which keeps "never asked" apart from a request for desktop 0.
    if (!value.isValid())
        return std::nullopt;
    return value.value<quint32>();
}
