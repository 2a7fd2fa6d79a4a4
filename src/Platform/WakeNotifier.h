#pragma once

#include <QObject>

// Tells when the computer wakes from sleep. The program uses system(); tests
// emit didWake() themselves.
class WakeNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The session's notifier (logind on Linux); it never emits when the
    // service cannot be reached.
    static WakeNotifier& system();

Q_SIGNALS:
    void didWake();
};
