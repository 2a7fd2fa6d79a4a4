#pragma once

class AppState;
class BackgroundProviders;
class Clock;
class PetCues;
class PetRandom;
class PreferencesStore;
class Screens;
class WindowCoverage;

// What the pet's views read: the model, the user's choices, the cue box,
// the wallpaper's colours, the screens, the windows that cover them, the
// clock and the source of the pet's random choices. All outlive the views.
struct PetServices {
    AppState& state;
    PreferencesStore& prefs;
    PetCues& cues;
    BackgroundProviders& backgrounds;
    Screens& screens;
    WindowCoverage& coverage;
    Clock& clock;
    PetRandom& random;
};
