#pragma once

#include "Platform/ReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>

// The desktop's animation setting through the XDG settings portal:
// org.gnome.desktop.interface enable-animations (false reduces motion) and
// KDE's AnimationDurationFactor (0 reduces motion). Without a portal, or
// without either key, motion stays on.
class PortalReduceMotion : public ReduceMotion
{
    Q_OBJECT
public:
    explicit PortalReduceMotion(const QDBusConnection& sessionBus, QObject* parent = nullptr);

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
};
