#pragma once

// The windows and app-wide steps the tray menu leads to, owned by the
// application.
class WindowOpener
{
public:
    virtual ~WindowOpener() = default;

    // Shows the settings window on the tab stored under "zelt.settings.tab":
    // built on first use and kept, placed anew (SettingsWindowPlacement) and
    // brought to the front on every call.
    virtual void showSettingsWindow() = 0;
    // Ends the application.
    virtual void terminate() = 0;
};
