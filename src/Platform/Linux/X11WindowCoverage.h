#pragma once

#include "Platform/WindowCoverage.h"

#include <QSet>

typedef struct _XDisplay Display;
class QSocketNotifier;
class QTimer;

// Covering windows from the window manager's EWMH state: every client in
// _NET_CLIENT_LIST_STACKING that is mapped, not hidden, on the current
// desktop (or all) and fullscreen or maximized both ways. Watches the root
// window's lists and each client's state and geometry on an X connection of
// its own, so Qt's event queue never sees foreign windows.
class X11WindowCoverage : public WindowCoverage
{
    Q_OBJECT
public:
    explicit X11WindowCoverage(QObject* parent = nullptr);
    ~X11WindowCoverage() override;

    bool isAvailable() const override { return m_display != nullptr; }

private:
    void readEvents();
    void scheduleRefresh();
    void refresh();

    Display* m_display = nullptr;
    unsigned long m_root = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_refresh = nullptr;
    QSet<unsigned long> m_watched;
};
