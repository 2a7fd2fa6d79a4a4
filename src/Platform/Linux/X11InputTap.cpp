/*
 * Turns raw key, button and motion events from a private X connection into the signals keyDown,
 * mouseDown and pointerMoved. Control alternates between a socket notifier and a single-shot
 * timer: readable data switches the notifier off and starts the timer, whose timeout drains the
 * queue. Key and button signals go out during the drain, while motion only sets a flag that is
 * answered afterwards with one position query. The notifier comes back on only after a pass that
 * ends with no motion pending.
 */
#include "Platform/Linux/X11InputTap.h"

#include "Core/Log.h"
#include "Platform/Linux/X11RawEvents.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

X11InputTap::X11InputTap(const QByteArray& displayName, QObject* parent)
    : InputTap(parent)
    , m_displayName(displayName)
{
    m_readTimer.setSingleShot(true);
    m_readTimer.setInterval(readIntervalMs);
    m_readTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_readTimer, &QTimer::timeout, this, &X11InputTap::readNow);
}

X11InputTap::~X11InputTap()
{
    // The notifier watches the connection's descriptor, so it has to go before the display closes
    // it.
    delete m_notifier;
    if (m_display)
        XCloseDisplay(m_display);
}

bool X11InputTap::start()
{
    // A repeated call keeps the open connection instead of making a second one.
    if (m_display)
        return true;
    const auto opened = X11RawEvents::open(X11RawEvents::displayName(m_displayName),
        {XI_RawKeyPress, XI_RawButtonPress, XI_RawMotion}, X11RawEvents::Queue::xlib);
    if (!opened)
        return false;
    m_display = opened->display;
    m_root = opened->root;
    m_opcode = opened->opcode;
    readModifierKeys();
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11InputTap::connectionReadable);
    return true;
}

void X11InputTap::connectionReadable()
{
    // Leave the data where it is for a moment: what arrives meanwhile is
    // read in the same pass.
    m_notifier->setEnabled(false);
    if (!m_readTimer.isActive())
        m_readTimer.start();
}

void X11InputTap::readNow()
{
    // Callers can get here directly, even before start() has opened a display.
    if (!m_display)
        return;
    drainQueue();
    if (m_moved) {
        // Cleared before the query, so motion found by the second drain sets it again and carries
        // over to the next pass. Forty motion events in one drain still give a single
        // pointerMoved.
        m_moved = false;
        readPointer();
        // The position read may have brought more events along.
        drainQueue();
    }
    if (m_moved) {
        // Still moving: look again after the interval.
        m_readTimer.start();
        return;
    }
    m_notifier->setEnabled(true);
}

void X11InputTap::drainQueue()
{
    // XNextEvent blocks on an empty queue, so it is called only while XPending reports events.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        // X sends this to every client unasked when the keyboard mapping changes; the modifier set
        // must follow it.
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            if (event.xmapping.request == MappingModifier)
                readModifierKeys();
            continue;
        }
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode)
            continue;
        ++m_rawEventsRead;
        switch (cookie->evtype) {
        case XI_RawKeyPress:
            if (XGetEventData(m_display, cookie)) {
                // The code only tells a modifier from a key, and goes.
                const int code = static_cast<const XIRawEvent*>(cookie->data)->detail;
                XFreeEventData(m_display, cookie);
                // A code outside the bitset's 0 to 255 counts as an ordinary key; the range check
                // also keeps test() from throwing.
                if (code < 0 || code >= int(m_modifierKeys.size()) || !m_modifierKeys.test(size_t(code)))
                    Q_EMIT keyDown();
            }
            break;
        case XI_RawButtonPress:
            if (XGetEventData(m_display, cookie)) {
                // Left and right; middle, scrolling (4-7) and extra buttons
                // are not counted.
                const int button = static_cast<const XIRawEvent*>(cookie->data)->detail;
                XFreeEventData(m_display, cookie);
                if (button == Button1 || button == Button3)
                    Q_EMIT mouseDown();
            }
            break;
        case XI_RawMotion:
            m_moved = true;
            break;
        default:
            break;
        }
    }
}

void X11InputTap::readModifierKeys()
{
    // Emptied first, so keys that are no longer modifiers count again.
    m_modifierKeys.reset();
    XModifierKeymap* map = XGetModifierMapping(m_display);
    if (!map)
        return;
    // Eight modifiers, each with up to max_keypermod key codes (0 = unused).
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
        const int code = map->modifiermap[i];
        if (code > 0 && code < int(m_modifierKeys.size()))
            m_modifierKeys.set(size_t(code));
    }
    XFreeModifiermap(map);
}

void X11InputTap::readPointer()
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    // False means the pointer is on another screen, and then nothing is reported. Coordinates are
    // root pixels, unscaled.
    if (XQueryPointer(m_display, m_root, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons))
        Q_EMIT pointerMoved(QPointF(rootX, rootY));
}
