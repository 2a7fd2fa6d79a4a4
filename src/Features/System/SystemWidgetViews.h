#pragma once

#include "Core/Registration.h"

#include "Ui/CalmLine.h"

#include <functional>

class AppState;
class PreferencesStore;
class WidgetViewFactory;

// The system-data widget views of the composition: the top-app line, the app
// ranking and the rhythm lines; the Desktop-folder and machine chips; the
// reminders and countdowns; the time-passing bars; the sun, air-quality and
// weather lines and the accessory batteries. Each view keeps itself current
// from the model signals it reads and announces a change only when what it
// draws changed.
namespace SystemWidgetViews {

// What the views read beyond the model and the settings.
struct Services {
    // Mean active seconds of the recent days before today (the rhythm
    // widget's "more than usual" yardstick).
    std::function<double()> averageActiveSeconds;
};

Registration registerAll(WidgetViewFactory& factory, Services services);

// The weather line: the weather sentence with the symbol of the weather.
CalmLine::Content weatherLine(const AppState& state, const PreferencesStore& prefs);

} // namespace SystemWidgetViews
