#pragma once

#include "Platform/DesktopHostProbe.h"
#include "Platform/Linux/DesktopHostRecognition.h"

#include <QDBusConnection>
#include <QHash>
#include <functional>

class ProcessTable;
class QDBusServiceWatcher;
class X11Connection;

// Gathers what DesktopHostRecognition needs: the desktop-type windows of
// other programs (watching the window manager's client list), the owners of
// the desktops' bus names, this user's processes, the X server's extensions
// and the session's variables. Reviews again whenever the client list, the
// window manager or a watched bus name changes.
class LinuxDesktopHostProbe : public DesktopHostProbe
{
    Q_OBJECT
public:
    using Environment = std::function<QString(const char* variable)>;

    // x11 may be null (no X display).
    LinuxDesktopHostProbe(X11Connection* x11, QDBusConnection bus, const ProcessTable& processes,
        Environment environment, QObject* parent = nullptr);

    DesktopHostFacts facts() const override { return m_facts; }

    // Looks again now (normally on the changes above).
    void review();

    // Sway's IPC socket: SWAYSOCK, else the one sway leaves in the runtime
    // folder for this user.
    static QString findSwaySocket(const Environment& environment);

private:
    DesktopHostRecognition::Observations observe();
    QList<DesktopHostRecognition::DesktopWindow> foreignDesktopWindows();
    bool isXWayland() const;

    X11Connection* m_x11;
    QDBusConnection m_bus;
    const ProcessTable& m_processes;
    Environment m_environment;
    QDBusServiceWatcher* m_busWatcher = nullptr;
    DesktopHostFacts m_facts;
    // What each client window turned out to be, so a window is read once:
    // nullopt for one that is not of the desktop type.
    QHash<unsigned long, std::optional<DesktopHostRecognition::DesktopWindow>> m_clients;
    bool m_reviewPending = false;
};
