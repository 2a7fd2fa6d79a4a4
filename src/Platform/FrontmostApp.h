#pragma once

#include "Platform/RunningApp.h"

#include <QObject>
#include <optional>

// The application whose window is active. Main thread only.
class FrontmostApp : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The active window's application; nullopt when no window is active.
    virtual std::optional<RunningApp> frontmost() = 0;

    // The session's source (the active X11 window); a source that never
    // reports an app where none can be read.
    static FrontmostApp& system();

Q_SIGNALS:
    // Another application became active. Focus moving between windows of
    // one application is not an activation.
    void appActivated(const RunningApp& app);
};
