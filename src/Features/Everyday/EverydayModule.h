#pragma once

class AppState;
class CalendarSource;
class WidgetViewFactory;

// The everyday widgets as one feature: the clock and its faces, the agenda,
// birthdays, hourly forecast, moon, world clocks, word of the day and the
// sticky note.
namespace EverydayModule {

// Registers every everyday view with the dispatcher and every options panel
// with the settings window's per-widget options.
void registerWidgets(WidgetViewFactory& factory);

// Builds and starts the everyday engine over the app's model and the
// program's calendar source; a second call does nothing.
void start(AppState& state, CalendarSource& calendar);

} // namespace EverydayModule
