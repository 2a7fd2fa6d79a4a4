#pragma once

#include "Features/Connected/ConnectedTicker.h"

#include <QObject>
#include <chrono>

class Scheduler;

// What the connected stores share: a ticker that runs at the store's
// interval while its widget is placed somewhere and pauses otherwise, a
// first tick at start, and one more after every preferences change or wake.
// Each store decides in tick() whether anything is due.
class ConnectedStore : public QObject
{
    Q_OBJECT
public:
    ConnectedStore(Scheduler& scheduler, std::chrono::milliseconds interval, QObject* parent = nullptr);

    // The store's widget is placed on the desktop or in the notch.
    virtual bool isEnabled() const = 0;
    virtual void tick() = 0;

    void start();
    // Pauses or resumes the ticker (once started), then ticks.
    void preferencesChanged();
    bool isTickerRunning() const { return m_ticker.isRunning(); }

private:
    ConnectedTicker m_ticker;
    std::chrono::milliseconds m_interval;
    bool m_started = false;
};
