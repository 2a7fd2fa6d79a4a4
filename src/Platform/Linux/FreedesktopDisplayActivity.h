#pragma once

#include "Platform/DisplayActivity.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QVariantMap>

// Screens blanked: the session's org.freedesktop.ScreenSaver (ActiveChanged
// and GetActive). Session inactive: logind's session of this process is
// not the active one (fast user switching) or is locked (LockedHint).
// Either service missing leaves its flag false.
class FreedesktopDisplayActivity : public DisplayActivity
{
    Q_OBJECT
public:
    FreedesktopDisplayActivity(
        const QDBusConnection& sessionBus, const QDBusConnection& systemBus, uint pid, QObject* parent = nullptr);

private Q_SLOTS:
    void onScreenSaverActiveChanged(bool active);
    void onSessionPropertiesChanged(
        const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void watchScreenSaver();
    void watchSession(uint pid);
    void readSession();
    void applySession(const QVariantMap& properties);

    QDBusConnection m_session;
    QDBusConnection m_system;
    QString m_sessionPath;
    bool m_active = true;
    bool m_locked = false;
};
