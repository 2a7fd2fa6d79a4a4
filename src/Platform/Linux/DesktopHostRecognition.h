#pragma once

#include "Platform/DesktopHostFacts.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Tells from what the session shows which program draws the desktop's
// icons and which wallpaper setting can be fed: pure rules over what
// LinuxDesktopHostProbe gathers, so each desktop is one row of a test.
class DesktopHostRecognition
{
public:
    // A window of the desktop type that is not ours, and who made it.
    struct DesktopWindow {
        QString instance; // WM_CLASS
        QString windowClass;
        QString processName; // of its _NET_WM_PID, when known
        QStringList processArguments;
    };
    struct Observations {
        QList<DesktopWindow> desktopWindows;
        // Session bus names that are owned now (of those watched).
        QSet<QString> busNames;
        // This user's processes: name and arguments.
        QList<QPair<QString, QStringList>> processes;
        QString currentDesktop; // XDG_CURRENT_DESKTOP
        bool waylandEnvironment = false; // WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland
        bool xwayland = false; // the X server is XWayland
        QString swaySocket; // sway's IPC socket, when found
        bool windowManager = false; // an EWMH window manager runs
        bool supportsDesktopType = false; // it lists the desktop window type
    };

    // The bus names worth watching: their owners come and go with desktops.
    static QStringList watchedBusNames();

    // The icon program a desktop window or process stands for; empty for
    // any other (conky, a video wallpaper, ...).
    static QString iconProgramOf(
        const QString& instance, const QString& windowClass, const QString& processName, const QStringList& arguments);
    // The setting that feeds that program's wallpaper; empty when none.
    static QString wallpaperSettingOf(const QString& iconProgram);
    // The icon program a session of that XDG_CURRENT_DESKTOP starts.
    static QString expectedIconProgram(const QString& currentDesktop);

    static DesktopHostFacts recognise(const Observations& seen);
};
