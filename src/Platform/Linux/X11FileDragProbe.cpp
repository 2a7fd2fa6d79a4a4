#include "Platform/Linux/X11FileDragProbe.h"

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ErrorTrap.h"

#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

class NullFileDragProbe : public FileDragProbe
{
public:
    bool start() override { return false; }
    void stop() override { }
    quint64 changeCount() const override { return 0; }
    bool carriesFiles() const override { return false; }
};

} // namespace

X11FileDragProbe::X11FileDragProbe(const QByteArray& displayName, QObject* parent)
    : FileDragProbe(parent)
    , m_displayName(displayName)
{
}

X11FileDragProbe::~X11FileDragProbe()
{
    stop();
}

bool X11FileDragProbe::start()
{
    if (m_display)
        return true;
    QByteArray name = m_displayName;
    if (name.isEmpty()) {
        if (X11Connection* x11 = X11Connection::shared())
            name = QByteArray(DisplayString(x11->display()));
        else
            name = qgetenv("DISPLAY");
    }
    if (name.isEmpty())
        return false;
    Display* display = XOpenDisplay(name.constData());
    if (!display)
        return false;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &m_fixesEventBase, &errorBase)) {
        XCloseDisplay(display);
        return false;
    }
    m_display = display;
    m_selection = XInternAtom(display, "XdndSelection", False);
    m_typeList = XInternAtom(display, "XdndTypeList", False);
    m_targets = XInternAtom(display, "TARGETS", False);
    m_uriList = XInternAtom(display, "text/uri-list", False);
    m_reply = XInternAtom(display, "_KIVO_DRAG_TARGETS", False);
    // An unmapped window of our own receives the TARGETS answers.
    m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), m_selection, XFixesSetSelectionOwnerNotifyMask);
    XFlush(display);
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11FileDragProbe::readNow);
    return true;
}

void X11FileDragProbe::stop()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_display) {
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    m_display = nullptr;
    m_window = 0;
}

void X11FileDragProbe::readNow()
{
    if (!m_display)
        return;
    // The drag source is another program's window, which may vanish at
    // any time.
    X11ErrorTrap trap;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == m_fixesEventBase + XFixesSelectionNotify) {
            const auto* notify = reinterpret_cast<const XFixesSelectionNotifyEvent*>(&event);
            if (notify->selection == m_selection && notify->owner != None)
                ownerChanged(notify->owner, notify->selection_timestamp, notify->timestamp);
        } else if (event.type == SelectionNotify && event.xselection.requestor == m_window) {
            targetsArrived(event.xselection.property);
        }
    }
}

std::optional<QList<unsigned long>> X11FileDragProbe::atomList(unsigned long window, unsigned long property) const
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(
            m_display, window, property, 0, 1024, False, XA_ATOM, &type, &format, &count, &remaining, &data)
            != Success
        || type != XA_ATOM || format != 32) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    QList<unsigned long> atoms;
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i)
        atoms.append(values[i]);
    XFree(data);
    return atoms;
}

void X11FileDragProbe::ownerChanged(unsigned long owner, unsigned long timestamp, unsigned long seenAt)
{
    // The server's time of the change, the clock its pointer events carry.
    m_pendingDragTime = quint32(seenAt);
    if (const auto types = atomList(owner, m_typeList)) {
        typesKnown(*types);
        return;
    }
    XDeleteProperty(m_display, m_window, m_reply);
    XConvertSelection(m_display, m_selection, m_targets, m_reply, m_window, timestamp);
    XFlush(m_display);
}

void X11FileDragProbe::targetsArrived(unsigned long property)
{
    // A refusal still counts as a drag, one without files.
    const auto types = property == None ? std::nullopt : atomList(m_window, property);
    if (property != None)
        XDeleteProperty(m_display, m_window, property);
    typesKnown(types.value_or(QList<unsigned long>()));
}

void X11FileDragProbe::typesKnown(const QList<unsigned long>& types)
{
    m_carriesFiles = types.contains(m_uriList);
    m_latestDragTime = m_pendingDragTime;
    ++m_changeCount;
    Q_EMIT dragStarted();
}

FileDragProbe& FileDragProbe::system()
{
    static FileDragProbe* probe = []() -> FileDragProbe* {
        if (X11Connection::shared())
            return new X11FileDragProbe;
        return new NullFileDragProbe;
    }();
    return *probe;
}
