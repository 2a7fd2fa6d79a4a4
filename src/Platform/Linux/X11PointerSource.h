#pragma once

#include "Platform/PointerSource.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

typedef struct _XDisplay Display;
struct xcb_connection_t;
class QSocketNotifier;

// The pointer through XInput2 raw motion and button events on an X
// connection of its own (raw events reach the root window whatever window
// the pointer is over and whatever grabs are active), plus the position
// query.
//
// A warped pointer (XWarpPointer, as tools that place the pointer use)
// makes no raw motion; the next real movement reports where it went.
//
// Reads are coalesced as the input tap's are: once the connection has data
// the source waits the report interval, takes everything queued in one pass,
// and asks the server once where the pointer is; while motion goes on it
// keeps reading on that timer alone. A flood of motion costs one wake-up and
// one query per interval, a resting pointer nothing.
class X11PointerSource : public PointerSource
{
    Q_OBJECT
public:
    static constexpr int readIntervalMs = 30;

    // An empty display name means the application's display, else $DISPLAY.
    explicit X11PointerSource(const QByteArray& displayName = QByteArray(), QObject* parent = nullptr);
    ~X11PointerSource() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return m_display != nullptr; }
    QPointF position() const override;
    bool leftButtonDown() const override;
    quint32 lastPressTime() const override { return m_lastPressTime; }
    void setReportInterval(int ms) override;

    quint64 rawEventsRead() const { return m_rawEventsRead; }
    // Reads what is queued now, without waiting for the interval.
    void readNow();

private:
    void connectionReadable();
    // Asks the server, unless it was asked a moment ago.
    void query() const;
    void reportMotion();

    QByteArray m_displayName;
    Display* m_display = nullptr;
    xcb_connection_t* m_connection = nullptr;
    unsigned long m_root = 0;
    int m_opcode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_readTimer;
    bool m_moved = false;
    quint32 m_lastPressTime = 0;
    quint64 m_rawEventsRead = 0;
    mutable QPointF m_position;
    mutable bool m_leftDown = false;
    mutable QElapsedTimer m_queriedAt;
};
