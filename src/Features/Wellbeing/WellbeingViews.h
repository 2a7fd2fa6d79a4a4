#pragma once

#include "Core/Registration.h"

class BreatheSession;
class Clock;
class FocusSession;
class GratitudeWindow;
class MoodLog;
class ScreenTimeHistory;
class WaterLog;
class WellbeingSettings;
class WidgetViewFactory;

// The wellbeing widgets in the dispatcher: focus, water, mood and screen
// time, on the feature's own stores.
namespace WellbeingViews {

struct Stores {
    WellbeingSettings& settings;
    FocusSession& focus;
    WaterLog& water;
    MoodLog& mood;
    ScreenTimeHistory& history;
    GratitudeWindow& gratitude;
    BreatheSession& breathe;
    Clock& clock;
};

// The bars of the screen-time widget's app rows, in points.
constexpr double kScreenTimeBarWidth = 150;

Registration registerAll(WidgetViewFactory& factory, const Stores& stores);

} // namespace WellbeingViews
