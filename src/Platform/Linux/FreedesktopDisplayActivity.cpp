#include "Platform/Linux/FreedesktopDisplayActivity.h"

#include "Core/Log.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <unistd.h>

namespace {
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

FreedesktopDisplayActivity::FreedesktopDisplayActivity(
    const QDBusConnection& sessionBus, const QDBusConnection& systemBus, uint pid, QObject* parent)
    : DisplayActivity(parent)
    , m_session(sessionBus)
    , m_system(systemBus)
{
    watchScreenSaver();
    watchSession(pid);
}

void FreedesktopDisplayActivity::watchScreenSaver()
{
    if (!m_session.isConnected())
        return;
    m_session.connect(screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("ActiveChanged"), this,
        SLOT(onScreenSaverActiveChanged(bool)));
    const QDBusMessage call = QDBusMessage::createMethodCall(
        screenSaverService, screenSaverPath, screenSaverService, QStringLiteral("GetActive"));
    auto* watcher = new QDBusPendingCallWatcher(m_session.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<bool> reply = *w;
        if (reply.isValid())
            setScreensAsleep(reply.value());
        w->deleteLater();
    });
}

void FreedesktopDisplayActivity::onScreenSaverActiveChanged(bool active)
{
    setScreensAsleep(active);
}

void FreedesktopDisplayActivity::watchSession(uint pid)
{
    if (!m_system.isConnected())
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(loginService, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("GetSessionByPID"));
    auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(QDBusMessage(call) << pid), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        w->deleteLater();
        if (!reply.isValid()) {
            qCInfo(lcPlatform) << "no logind session: session switches and locks go unnoticed";
            return;
        }
        m_sessionPath = reply.value().path();
        m_system.connect(loginService, m_sessionPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
            SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
        readSession();
    });
}

void FreedesktopDisplayActivity::readSession()
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(loginService, m_sessionPath, propertiesInterface, QStringLiteral("GetAll"));
    call << sessionInterface;
    auto* watcher = new QDBusPendingCallWatcher(m_system.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QVariantMap> reply = *w;
        if (reply.isValid())
            applySession(reply.value());
        w->deleteLater();
    });
}

void FreedesktopDisplayActivity::onSessionPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    if (interface != sessionInterface)
        return;
    if (invalidated.contains(QStringLiteral("Active")) || invalidated.contains(QStringLiteral("LockedHint")))
        readSession();
    applySession(changed);
}

void FreedesktopDisplayActivity::applySession(const QVariantMap& properties)
{
    if (properties.contains(QStringLiteral("Active")))
        m_active = properties.value(QStringLiteral("Active")).toBool();
    if (properties.contains(QStringLiteral("LockedHint")))
        m_locked = properties.value(QStringLiteral("LockedHint")).toBool();
    setSessionInactive(!m_active || m_locked);
}
