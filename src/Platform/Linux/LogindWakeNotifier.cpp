#include "Platform/Linux/LogindWakeNotifier.h"

#include "Core/Log.h"

#include <QDBusConnection>

LogindWakeNotifier::LogindWakeNotifier(QObject* parent)
    : WakeNotifier(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCInfo(lcPlatform) << "no system bus: wake from sleep goes unnoticed";
        return;
    }
    m_available = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
    if (!m_available)
        qCInfo(lcPlatform) << "logind does not answer: wake from sleep goes unnoticed";
}

void LogindWakeNotifier::onPrepareForSleep(bool goingToSleep)
{
    if (!goingToSleep)
        Q_EMIT didWake();
}
