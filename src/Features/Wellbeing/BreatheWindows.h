#pragma once

#include <QList>
#include <QPointer>

class BreatheOverlay;
class BreatheSession;

// The breathing exercise's windows: one overlay over every screen, above
// everything, faded in over 0.9 s; only the screen under the pointer shows
// the guide, and its window takes the keyboard (for Escape). At the end
// they fade out (0.45 s when cut short, else 0.9 s) and are dropped, so
// nothing is drawn while no session runs.
class BreatheWindows
{
public:
    explicit BreatheWindows(BreatheSession& session);
    ~BreatheWindows();

    void open();
    void close(bool early);
    QList<BreatheOverlay*> windows() const;

private:
    BreatheSession& m_session;
    QList<QPointer<BreatheOverlay>> m_windows;
};
