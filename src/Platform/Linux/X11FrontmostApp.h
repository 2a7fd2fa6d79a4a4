#pragma once

#include "Platform/FrontmostApp.h"
#include "Platform/Linux/DesktopEntryIndex.h"

class X11Connection;

// The application of the window named by the root's _NET_ACTIVE_WINDOW,
// followed through the root's PropertyNotify events. The app is worked out
// once per newly active window (GTK application id or WM_CLASS, matched to
// a .desktop file); a window that did not name itself yet is asked again on
// the next frontmost() call.
class X11FrontmostApp : public FrontmostApp
{
    Q_OBJECT
public:
    explicit X11FrontmostApp(X11Connection& x11, QObject* parent = nullptr);

    std::optional<RunningApp> frontmost() override;

private:
    void rootPropertyChanged(unsigned long atom);
    void readActiveWindow();
    RunningApp resolve(unsigned long window);

    X11Connection& m_x11;
    DesktopEntryIndex m_index;
    unsigned long m_activeAtom = 0;
    unsigned long m_activeWindow = 0;
    std::optional<RunningApp> m_activeApp;
    // The app of the last activation: focus moving between windows of one
    // app is no activation.
    QString m_lastActivatedID;
};
