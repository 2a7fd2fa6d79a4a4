#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

// A message bus of the test's own: a dbus-daemon child process that lives as
// long as this object. Connections made through connect() are closed first.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False when no dbus-daemon could be started; tests skip then.
    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }

    // A new named connection to this bus.
    QDBusConnection connect(const QString& name);

private:
    QProcess m_process;
    QString m_address;
    QStringList m_connections;
};
