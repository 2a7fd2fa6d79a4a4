#pragma once

#include <QObject>
#include <cstdint>

class QSocketNotifier;
typedef struct _XDisplay Display;

// Two alarms of the X server's XSync extension on its IDLETIME counter (the
// milliseconds since the last input of any device): one that fires once the
// counter passes a threshold, and, while the user is away, one that fires
// when input resets the counter. So going idle and coming back cost one
// wake-up each, where asking the idle time costs a round trip every time.
// The alarms live on a connection of their own, read on the main thread.
class XSyncIdleAlarms : public QObject
{
    Q_OBJECT
public:
    // Opens its own connection to the named display.
    explicit XSyncIdleAlarms(const QByteArray& displayName, QObject* parent = nullptr);
    ~XSyncIdleAlarms() override;

    // Whether the server has the extension and its idle counter.
    bool isAvailable() const { return m_idleCounter != 0; }
    // Arms the alarm for `milliseconds` without input (replacing any other
    // threshold). The user counts as present until it fires.
    bool watch(std::int64_t milliseconds);
    bool isIdle() const { return m_idle; }

signals:
    void idleChanged(bool idle);

private:
    void readEvents();
    // Creates or changes an alarm on the idle counter that fires when the
    // counter is at least (`atLeast`) or at most (otherwise) `value`.
    void setAlarm(unsigned long& alarm, bool atLeast, std::int64_t value);

    Display* m_display = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    int m_eventBase = 0;
    unsigned long m_idleCounter = 0;
    unsigned long m_idleAlarm = 0;
    unsigned long m_resetAlarm = 0;
    std::int64_t m_threshold = 0;
    bool m_idle = false;
};
