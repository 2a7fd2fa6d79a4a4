#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

class QWindow;

// The window manager's desktops (virtual workspaces) and the desktop each
// window is on. Desktops are numbered from 0 here, as window managers count
// them; AllDesktops puts a window on every one.
//
// Moving a window is a request the window manager may carry out later, in
// part or not at all; callers read the window's desktop back to learn what
// happened.
class SpacesBackend : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 AllDesktops = 0xFFFFFFFFu;

    using QObject::QObject;

    // Whether a window manager that manages desktops is running. Without
    // one, windows show on the one screen full of windows there is.
    virtual bool isAvailable() const = 0;
    // How many desktops there are; 0 when unknown.
    virtual int desktopCount() const = 0;
    // The desktop being shown; nullopt when unknown.
    virtual std::optional<int> currentDesktop() const = 0;
    // The desktops' names in order; shorter than the count (or empty) when
    // the window manager names only some.
    virtual QStringList desktopNames() const = 0;

    // The desktop the window is on now: a number, AllDesktops, or nullopt
    // when it cannot be read (no native window, no such property).
    virtual std::optional<quint32> windowDesktop(QWindow* window) const = 0;
    // Asks for the window to be moved to `desktop` (a number or AllDesktops).
    // A window that is not mapped takes it when it is next shown.
    virtual void requestWindowDesktop(QWindow* window, quint32 desktop) = 0;

    // The process's instance: EWMH when Qt runs on an X11 display, otherwise
    // one without desktops. Lives as long as the application.
    static SpacesBackend& system();

signals:
    // Another desktop is being shown.
    void currentDesktopChanged();
    // Desktops were added, removed or renamed, or a window manager came or
    // went.
    void desktopsChanged();
};
