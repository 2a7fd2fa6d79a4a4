#pragma once

#include "Platform/DesktopNotifier.h"

#include <QDBusConnection>

// Notices through org.freedesktop.Notifications on the session bus, the
// service every desktop's notification daemon offers.
class FreedesktopNotifier : public DesktopNotifier
{
public:
    explicit FreedesktopNotifier(const QDBusConnection& bus);

    bool notify(const QString& title, const QString& body) override;

private:
    QDBusConnection m_bus;
};
