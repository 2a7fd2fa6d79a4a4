#pragma once

#include "Core/Registration.h"
#include "Platform/MenuItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <type_traits>

class AppState;

// The tray menu's entries that belong to other parts of the app. Each part
// fills its slot when it starts; the menu reads the slots on every opening
// and leaves out what no part has filled.
class MenuProviders
{
public:
    // One imported wallpaper as the wallpaper submenu lists it.
    struct CustomWallpaper {
        QString id; // UUID text
        QString name;
    };

    // One running quick timer.
    struct Timer {
        QUuid id;
        QString label; // the timer's length as shown, such as "25 min" or "1 hr"
        QDateTime endDate;
    };

    // The quick timers and what the menu does with them.
    struct Timers {
        // Running timers, sorted by end date.
        std::function<QList<Timer>()> list;
        std::function<void(int minutes)> start;
        std::function<void(const QUuid& id)> addMinute;
        std::function<void(const QUuid& id)> cancel;
        // The prompt for a length of the user's own choosing.
        std::function<void()> askForCustom;
    };

    // Fresh wellbeing entries for each opening, appended in order.
    std::function<QList<MenuItem>()> wellbeingItems;
    // The day-card entries (the part keeps the state it is handed).
    std::function<QList<MenuItem>(AppState* state)> connectedItems;
    // The imported wallpapers in library order.
    std::function<QList<CustomWallpaper>()> customWallpapers;
    std::optional<Timers> timers;
    // Shows the sticky-note editor.
    std::function<void()> showStickyNoteEditor;

    // Fills one of the slots above, as in
    // `provide(&MenuProviders::wellbeingItems, ...)`; the handle empties it.
    template <typename Slot> Registration provide(Slot MenuProviders::*slot, std::type_identity_t<Slot> value)
    {
        this->*slot = std::move(value);
        return Registration([this, slot] { this->*slot = Slot(); });
    }
};
