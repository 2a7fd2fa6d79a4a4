#pragma once

#include "Platform/MountWatcher.h"

#include <QFile>

class QSocketNotifier;

// The kernel flags /proc/self/mountinfo with POLLPRI whenever the mount table
// changes; a socket notifier of the exception kind wakes on exactly that.
class MountInfoWatcher : public MountWatcher
{
    Q_OBJECT
public:
    explicit MountInfoWatcher(const QString& path = QStringLiteral("/proc/self/mountinfo"), QObject* parent = nullptr);

    bool isAvailable() const { return m_notifier != nullptr; }

private:
    void onActivated();

    QFile m_file;
    QSocketNotifier* m_notifier = nullptr;
};
