#include "Platform/Linux/XSyncIdleAlarms.h"

#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/extensions/sync.h>
#include <algorithm>
#include <cstring>

namespace {

XSyncValue valueOf(std::int64_t number)
{
    XSyncValue value;
    XSyncIntsToValue(&value, unsigned(number & 0xFFFFFFFF), int(number >> 32));
    return value;
}

std::int64_t numberOf(const XSyncValue& value)
{
    return (std::int64_t(XSyncValueHigh32(value)) << 32) | std::int64_t(XSyncValueLow32(value));
}

} // namespace

XSyncIdleAlarms::XSyncIdleAlarms(const QByteArray& displayName, QObject* parent)
    : QObject(parent)
{
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!m_display)
        return;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XSyncQueryExtension(m_display, &m_eventBase, &errorBase) || !XSyncInitialize(m_display, &major, &minor))
        return;
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(m_display, &count);
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(counters[i].name, "IDLETIME") == 0)
            m_idleCounter = counters[i].counter;
    }
    if (counters)
        XSyncFreeSystemCounterList(counters);
    if (!m_idleCounter)
        return;
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XSyncIdleAlarms::readEvents);
}

XSyncIdleAlarms::~XSyncIdleAlarms()
{
    delete m_notifier;
    if (!m_display)
        return;
    if (m_idleAlarm)
        XSyncDestroyAlarm(m_display, m_idleAlarm);
    if (m_resetAlarm)
        XSyncDestroyAlarm(m_display, m_resetAlarm);
    XCloseDisplay(m_display);
}

bool XSyncIdleAlarms::watch(std::int64_t milliseconds)
{
    if (!isAvailable())
        return false;
    m_threshold = milliseconds;
    if (m_resetAlarm) {
        XSyncDestroyAlarm(m_display, m_resetAlarm);
        m_resetAlarm = 0;
    }
    m_idle = false;
    setAlarm(m_idleAlarm, true, m_threshold);
    // An alarm whose condition already holds should fire at once, but on
    // the idle counter the server may not tell until the counter next
    // moves, which for a user who is away already is never: ask it.
    XSyncValue counter;
    if (XSyncQueryCounter(m_display, m_idleCounter, &counter) && numberOf(counter) >= m_threshold) {
        m_idle = true;
        setAlarm(m_resetAlarm, false, std::max<std::int64_t>(numberOf(counter) - 1, 0));
        XFlush(m_display);
        emit idleChanged(true);
        return true;
    }
    XFlush(m_display);
    return true;
}

void XSyncIdleAlarms::setAlarm(unsigned long& alarm, bool atLeast, std::int64_t value)
{
    XSyncAlarmAttributes attributes;
    attributes.trigger.counter = m_idleCounter;
    attributes.trigger.value_type = XSyncAbsolute;
    attributes.trigger.test_type = atLeast ? XSyncPositiveComparison : XSyncNegativeComparison;
    attributes.trigger.wait_value = valueOf(value);
    // No step: once it fired, an alarm rests until it is set again.
    attributes.delta = valueOf(0);
    attributes.events = True;
    const unsigned long mask
        = XSyncCACounter | XSyncCAValueType | XSyncCATestType | XSyncCAValue | XSyncCADelta | XSyncCAEvents;
    if (alarm)
        XSyncChangeAlarm(m_display, alarm, mask, &attributes);
    else
        alarm = XSyncCreateAlarm(m_display, mask, &attributes);
}

void XSyncIdleAlarms::readEvents()
{
    // Only this loop reads the connection, so nothing waits in its queue
    // once the loop ends.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type != m_eventBase + XSyncAlarmNotify)
            continue;
        const auto& notify = reinterpret_cast<const XSyncAlarmNotifyEvent&>(event);
        if (notify.state == XSyncAlarmDestroyed)
            continue;
        if (notify.alarm == m_idleAlarm && !m_idle) {
            m_idle = true;
            // The next input resets the counter below where it stands now.
            setAlarm(m_resetAlarm, false, std::max<std::int64_t>(numberOf(notify.counter_value) - 1, 0));
            XFlush(m_display);
            emit idleChanged(true);
        } else if (notify.alarm == m_resetAlarm && m_idle) {
            m_idle = false;
            setAlarm(m_idleAlarm, true, m_threshold);
            XFlush(m_display);
            emit idleChanged(false);
        }
    }
}
