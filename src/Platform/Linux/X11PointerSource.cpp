#include "Platform/Linux/X11PointerSource.h"

#include "Platform/Linux/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

// Within one pass of the event loop a second look gives the same answer.
constexpr qint64 kQueryFreshMs = 4;

class NullPointerSource : public PointerSource
{
public:
    bool start() override { return false; }
    void stop() override { }
    bool isRunning() const override { return false; }
    QPointF position() const override { return {}; }
    bool leftButtonDown() const override { return false; }
};

} // namespace

X11PointerSource::X11PointerSource(const QByteArray& displayName, QObject* parent)
    : PointerSource(parent)
    , m_displayName(displayName)
{
    m_readTimer.setSingleShot(true);
    m_readTimer.setInterval(readIntervalMs);
    m_readTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_readTimer, &QTimer::timeout, this, &X11PointerSource::readNow);
}

X11PointerSource::~X11PointerSource()
{
    stop();
}

QByteArray X11PointerSource::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    if (X11Connection* x11 = X11Connection::shared())
        return QByteArray(DisplayString(x11->display()));
    return qgetenv("DISPLAY");
}

bool X11PointerSource::start()
{
    if (m_display)
        return true;
    const QByteArray name = displayName();
    if (name.isEmpty())
        return false;
    Display* display = XOpenDisplay(name.constData());
    if (!display)
        return false;
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError)
        || XIQueryVersion(display, &major, &minor) != Success || major < 2) {
        XCloseDisplay(display);
        return false;
    }
    const bool masters = major > 2 || minor >= 1;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask {masters ? XIAllMasterDevices : XIAllDevices, int(sizeof(bits)), bits};
    const Window root = DefaultRootWindow(display);
    XISelectEvents(display, root, &mask, 1);
    XFlush(display);

    m_display = display;
    m_root = root;
    m_opcode = opcode;
    m_queriedAt.invalidate();
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11PointerSource::connectionReadable);
    return true;
}

void X11PointerSource::stop()
{
    m_readTimer.stop();
    delete m_notifier;
    m_notifier = nullptr;
    if (m_display)
        XCloseDisplay(m_display);
    m_display = nullptr;
    m_moved = false;
}

void X11PointerSource::connectionReadable()
{
    m_notifier->setEnabled(false);
    if (!m_readTimer.isActive())
        m_readTimer.start();
}

void X11PointerSource::readNow()
{
    if (!m_display)
        return;
    // Button events are reported in order, each after the motion that came
    // before it, so a press is seen where it happened.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode)
            continue;
        ++m_rawEventsRead;
        if (cookie->evtype == XI_RawMotion) {
            m_moved = true;
            continue;
        }
        if (cookie->evtype != XI_RawButtonPress && cookie->evtype != XI_RawButtonRelease)
            continue;
        int button = 0;
        if (XGetEventData(m_display, cookie)) {
            button = static_cast<const XIRawEvent*>(cookie->data)->detail;
            XFreeEventData(m_display, cookie);
        }
        if (button != Button1)
            continue;
        if (m_moved)
            reportMotion();
        m_queriedAt.invalidate();
        if (cookie->evtype == XI_RawButtonPress)
            Q_EMIT leftButtonPressed();
        else
            Q_EMIT leftButtonReleased();
        if (!m_display)
            return; // a receiver stopped the source
    }
    if (m_moved)
        reportMotion();
    if (m_display && m_notifier)
        m_notifier->setEnabled(true);
}

void X11PointerSource::reportMotion()
{
    m_moved = false;
    m_queriedAt.invalidate();
    query();
    Q_EMIT moved(m_leftDown);
}

void X11PointerSource::query() const
{
    if (!m_display)
        return;
    if (m_queriedAt.isValid() && m_queriedAt.elapsed() < kQueryFreshMs)
        return;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(m_display, m_root, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons)) {
        // The server counts device pixels; the windows are placed in
        // device-independent ones.
        const QScreen* screen = qGuiApp ? qGuiApp->primaryScreen() : nullptr;
        const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
        m_position = QPointF(rootX / ratio, rootY / ratio);
        m_leftDown = (buttons & Button1Mask) != 0;
    }
    m_queriedAt.start();
}

QPointF X11PointerSource::position() const
{
    query();
    return m_position;
}

bool X11PointerSource::leftButtonDown() const
{
    query();
    return m_leftDown;
}

PointerSource& PointerSource::system()
{
    static PointerSource* source = []() -> PointerSource* {
        if (X11Connection::shared())
            return new X11PointerSource;
        return new NullPointerSource;
    }();
    return *source;
}
