#pragma once

class AppState;
class CalendarSource;
class EverydayEngine;

// The one everyday engine of the program, built and started once at launch.
class EverydayFeatures
{
public:
    // Builds the engine over the given calendars (the source the agenda
    // reads too) and the system's contacts, location, forecast service and
    // toast queue, and starts it; later calls do nothing.
    static void start(AppState& state, CalendarSource& calendar);
    // The running engine, null before start() (the widgets' access buttons
    // then do nothing).
    static EverydayEngine* engine();
};
