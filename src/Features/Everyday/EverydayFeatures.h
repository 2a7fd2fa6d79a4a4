#pragma once

class AppState;
class EverydayEngine;

// The one everyday engine of the program, built and started once at launch.
class EverydayFeatures
{
public:
    // Builds the engine over the system's calendars, contacts, location,
    // forecast service and toast queue, and starts it; later calls do nothing.
    static void start(AppState& state);
    // The running engine, null before start() (the widgets' access buttons
    // then do nothing).
    static EverydayEngine* engine();
};
