#include "Platform/Linux/MountInfoWatcher.h"

#include <QSocketNotifier>

std::unique_ptr<MountWatcher> MountWatcher::createSystem()
{
    return std::make_unique<MountInfoWatcher>();
}

MountInfoWatcher::MountInfoWatcher(const QString& path, QObject* parent)
    : MountWatcher(parent)
    , m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    // The change flag stays raised until the file is read again from the start.
    m_file.readAll();
    m_notifier = new QSocketNotifier(m_file.handle(), QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountInfoWatcher::onActivated);
}

void MountInfoWatcher::onActivated()
{
    m_file.seek(0);
    m_file.readAll();
    Q_EMIT mountsChanged();
}
