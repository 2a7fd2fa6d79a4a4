#pragma once

#include "Ui/Palette.h"

class AppState;
class PreferencesStore;

// What the dispatcher hands every widget view it builds: the surface's
// palette, whether the view sits in the notch panel, and the shared model
// and settings. Feature views take their own model singletons themselves.
struct WidgetViewContext {
    Palette palette;
    bool inNotch = false;
    AppState& state;
    PreferencesStore& prefs;
};
