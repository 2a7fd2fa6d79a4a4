#pragma once

#include <QString>

// The desktop's own settings application, where the user grants what only
// the desktop can (location services). Where there is none, the app explains
// in its own settings window how each permission is obtained on this
// computer instead.
class DesktopSettingsPages
{
public:
    enum class Page {
        // The page of privacy switches.
        privacy,
        // The page that turns location services on.
        location,
    };

    virtual ~DesktopSettingsPages() = default;

    // The application's name as the user knows it ("Settings", "System
    // Settings"); empty when the desktop has none this app can open.
    virtual QString appName() const = 0;
    virtual bool canOpen(Page page) const = 0;
    // Starts the settings application at the page (or at its start where it
    // has no such page); false when it could not be started.
    virtual bool open(Page page) = 0;

    // The session's desktop, chosen from XDG_CURRENT_DESKTOP. Lives as long as
    // the process.
    static DesktopSettingsPages& system();
};

// A desktop without a settings application this app knows.
class NullDesktopSettingsPages : public DesktopSettingsPages
{
public:
    QString appName() const override { return QString(); }
    bool canOpen(Page) const override { return false; }
    bool open(Page) override { return false; }
};
