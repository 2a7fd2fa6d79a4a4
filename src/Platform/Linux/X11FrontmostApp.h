#pragma once

#include "Platform/FrontmostApp.h"
#include "Platform/Linux/DesktopEntryIndex.h"

class X11Connection;

// The application of the window named by the root's _NET_ACTIVE_WINDOW,
// followed through the root's PropertyNotify events. The app is worked out
// once per newly active window (GTK application id or WM_CLASS, matched to
// a .desktop file); a window that did not name itself yet is asked again on
// the next frontmost() call. The desktop's own windows (the icons program's
// desktop window, panels and docks) belong to no app: while one of them is
// active there is no frontmost app.
class X11FrontmostApp : public FrontmostApp
{
    Q_OBJECT
public:
    explicit X11FrontmostApp(X11Connection& x11, QObject* parent = nullptr);

    std::optional<RunningApp> frontmost() override;

    // The app behind a window; none for a part of the desktop itself.
    std::optional<RunningApp> resolve(unsigned long window);

private:
    void rootPropertyChanged(unsigned long atom);
    void readActiveWindow();
    // Whether the window says it is the desktop, a panel or a dock.
    bool isPartOfTheDesktop(unsigned long window) const;

    X11Connection& m_x11;
    DesktopEntryIndex m_index;
    unsigned long m_activeAtom = 0;
    unsigned long m_activeWindow = 0;
    std::optional<RunningApp> m_activeApp;
    // The app of the last activation: focus moving between windows of one
    // app is no activation.
    QString m_lastActivatedID;
};
