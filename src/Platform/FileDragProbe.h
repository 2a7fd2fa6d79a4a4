#pragma once

#include <QObject>

// Notices drag-and-drop sessions anywhere on the desktop, before the drag
// reaches one of our windows: each new drag whose offered types are known
// counts up changeCount(), and carriesFiles() says whether the latest one
// offers a file list. Main thread only.
class FileDragProbe : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool start() = 0;
    virtual void stop() = 0;

    // Counts drags seen since start (with their types read).
    virtual quint64 changeCount() const = 0;
    // The latest drag offers files ("text/uri-list").
    virtual bool carriesFiles() const = 0;
    // When the latest drag began, by the session's clock (milliseconds,
    // wrapping, the pointer's clock too); 0 where the session does not say.
    virtual quint32 latestDragTime() const { return 0; }

    // The session's probe (the XDND selection on X11); one that never sees
    // a drag where there is none.
    static FileDragProbe& system();

Q_SIGNALS:
    void dragStarted();
};
