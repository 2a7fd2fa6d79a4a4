#pragma once

#include "Platform/InputTap.h"

#include <QByteArray>
#include <QTimer>
#include <bitset>

typedef struct _XDisplay Display;
class QSocketNotifier;

// Counts input through XInput2 raw events on an X connection of its own, so
// it sees keys and buttons in every window and never disturbs the toolkit's
// connection. Only the kind of each event is looked at: a key event's code
// is compared with the modifier keys (Shift, Control, ... are not counted,
// as they are no key presses of their own) and dropped at once; button
// events are looked at only for their number; motion events not at all.
//
// Reads are coalesced: once the connection has data the tap waits
// readInterval, then takes everything queued in one pass and, if the pointer
// moved, asks the server once where it is now. A flood of motion events thus
// costs one wake-up and one position read per interval, not one per event,
// and an idle session costs nothing.
class X11InputTap : public InputTap
{
    Q_OBJECT
public:
    static constexpr int readIntervalMs = 50;

    // An empty display name means the application's display, else $DISPLAY.
    explicit X11InputTap(const QByteArray& displayName = QByteArray(), QObject* parent = nullptr);
    ~X11InputTap() override;

    bool start() override;
    bool isRunning() const override { return m_display != nullptr; }

    // Raw events taken off the connection so far (for measurements).
    quint64 rawEventsRead() const { return m_rawEventsRead; }
    // Reads what is queued now, without waiting for the interval.
    void readNow();

private:
    void connectionReadable();
    void drainQueue();
    void readPointer();
    void readModifierKeys();

    QByteArray m_displayName;
    Display* m_display = nullptr;
    unsigned long m_root = 0;
    int m_opcode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_readTimer;
    bool m_moved = false;
    quint64 m_rawEventsRead = 0;
    std::bitset<256> m_modifierKeys;
};
