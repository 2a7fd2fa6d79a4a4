/*
 * Fetches UPower's raw property maps over D-Bus and leaves their interpretation to the caller.
 * Device listing and the battery question share one property helper, and an empty optional stands
 * for a failed question throughout.
 */
#include "Platform/Linux/UPowerClient.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

UPowerClient::UPowerClient(const QDBusConnection& connection, int timeoutMs)
    : m_connection(connection)
    , m_timeoutMs(timeoutMs)
{
}

std::optional<QVariantMap> UPowerClient::getAll(const QString& objectPath, const QString& iface) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << iface;
    const QDBusReply<QVariantMap> reply = m_connection.call(call, QDBus::Block, m_timeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value();
}

// Makes one call for the list and one per device, each with its own timeout: at the default 5
// seconds, three devices can take up to 20 seconds. An empty vector means UPower answered but no
// device could be read.
std::optional<std::vector<UPowerClient::Device>> UPowerClient::devices() const
{
    if (!m_connection.isConnected())
        return std::nullopt;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("EnumerateDevices"));
    const QDBusReply<QList<QDBusObjectPath>> reply = m_connection.call(call, QDBus::Block, m_timeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    std::vector<Device> result;
    for (const QDBusObjectPath& devicePath : reply.value()) {
        // A device that went away between the two calls is simply left out.
        if (std::optional<QVariantMap> properties = getAll(devicePath.path(), deviceInterface))
            result.push_back(Device {devicePath.path(), std::move(*properties)});
    }
    return result;
}

std::optional<bool> UPowerClient::onBattery() const
{
    if (!m_connection.isConnected())
        return std::nullopt;
    const std::optional<QVariantMap> properties = getAll(path, interface);
    // A missing property must not reach toBool(), which would turn it into false, a definite "not
    // on battery".
    if (!properties || !properties->contains(QStringLiteral("OnBattery")))
        return std::nullopt;
    return properties->value(QStringLiteral("OnBattery")).toBool();
}
