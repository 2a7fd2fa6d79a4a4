#pragma once

#include "Platform/MenuItem.h"

#include <QList>
#include <functional>
#include <memory>

class Clock;
class FocusSession;
class MoodLog;
class Scheduler;
class TimerHandle;
class WaterLog;
class WellbeingSettings;

// The wellbeing section of the tray menu: focus, a glass of water, a minute
// of breathing and the mood check-in. The entries are built afresh for each
// opening from the stores' state at that moment.
//
// Main thread only.
class WellbeingMenu
{
public:
    struct Services {
        Clock& clock;
        Scheduler& scheduler;
        FocusSession& focus;
        WaterLog& water;
        MoodLog& mood;
        WellbeingSettings& settings;
        // Starts the breathing exercise; empty leaves the entry out.
        std::function<void()> breathe;
        // Shows the check-in window.
        std::function<void()> writeLine;
    };

    explicit WellbeingMenu(Services services);
    ~WellbeingMenu();

    QList<MenuItem> items();

    // The focus lengths offered: 25, 50 and the user's own, ascending.
    static QList<int> focusLengths(int custom);

private:
    MenuItem focusItem();
    MenuItem waterItem();
    MenuItem breatheItem();
    MenuItem checkInItem();

    Services m_services;
    // The breathing exercise starts a moment after the menu has closed.
    std::unique_ptr<TimerHandle> m_breatheDelay;
    std::unique_ptr<TimerHandle> m_lineDelay;
};
