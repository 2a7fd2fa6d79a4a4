#pragma once

#include <QObject>

// SIGTERM and SIGINT as a signal on the main thread, so that quitting runs
// the program's own way out (settings written, the user's wallpaper given
// back) instead of the process just ending. A signal handler can only
// write to a descriptor, so the handler and its pipes are process-wide:
// install one per process.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs the handlers; false when the pipes could not be made, and
    // the signals then end the process as they do by default.
    bool install();
    // A descriptor that becomes readable at the first signal, for a
    // watchdog that bounds the way out from another thread; -1 when there
    // is none.
    int deadlineDescriptor() const;

Q_SIGNALS:
    void received();
};
