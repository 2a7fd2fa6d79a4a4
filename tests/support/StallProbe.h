#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

// The longest gap between two turns of the event loop while work runs
// elsewhere: how long the main thread was kept from its events.
struct StallProbe {
    QTimer beat;
    QElapsedTimer since;
    double worst = 0; // milliseconds

    StallProbe()
    {
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [this] {
            worst = std::max(worst, double(since.nsecsElapsed()) / 1e6);
            since.restart();
        });
        since.start();
        beat.start();
    }
};
