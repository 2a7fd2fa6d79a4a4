#pragma once

#include <QObject>
#include <memory>

// Tells when something was mounted or unmounted.
class MountWatcher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The kernel's mount table of this process (/proc/self/mountinfo).
    static std::unique_ptr<MountWatcher> createSystem();

Q_SIGNALS:
    void mountsChanged();
};
