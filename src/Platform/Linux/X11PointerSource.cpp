#include "Platform/Linux/X11PointerSource.h"

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11RawEvents.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XI2proto.h>
#include <X11/extensions/XInput2.h>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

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

bool X11PointerSource::start()
{
    if (m_display)
        return true;
    // Events are read through XCB: Xlib would decode every raw event into
    // an allocated structure (valuators and all) that is never looked at,
    // which at a thousand motion events a second is most of the cost.
    const auto opened = X11RawEvents::open(X11RawEvents::displayName(m_displayName),
        {XI_RawButtonPress, XI_RawButtonRelease, XI_RawMotion}, X11RawEvents::Queue::xcb);
    if (!opened)
        return false;
    m_display = opened->display;
    m_connection = XGetXCBConnection(m_display);
    m_root = opened->root;
    m_opcode = opened->opcode;
    m_queriedAt.invalidate();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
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
    m_connection = nullptr;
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
    while (m_connection) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event)
            break;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC || generic->extension != m_opcode) {
            std::free(event);
            continue;
        }
        ++m_rawEventsRead;
        // The raw event's fixed part lies within the first 32 bytes, which
        // XCB keeps in place.
        const auto* raw = reinterpret_cast<const xXIRawEvent*>(event);
        const int type = raw->evtype;
        const quint32 button = raw->detail;
        const quint32 time = raw->time;
        std::free(event);
        if (type == XI_RawMotion) {
            m_moved = true;
            continue;
        }
        if ((type != XI_RawButtonPress && type != XI_RawButtonRelease) || button != Button1)
            continue;
        if (m_moved)
            reportMotion();
        m_queriedAt.invalidate();
        if (type == XI_RawButtonPress) {
            m_lastPressTime = time;
            Q_EMIT leftButtonPressed();
        } else {
            Q_EMIT leftButtonReleased();
        }
        if (!m_display)
            return; // a receiver stopped the source
    }
    if (m_moved) {
        reportMotion();
        // Still moving, most likely: look again after the interval rather
        // than waking for the next event and then waiting anyway.
        if (m_display)
            m_readTimer.start();
        return;
    }
    if (m_display && m_notifier)
        m_notifier->setEnabled(true);
}

void X11PointerSource::setReportInterval(int ms)
{
    m_readTimer.setInterval(std::clamp(ms, 10, 1000));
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
