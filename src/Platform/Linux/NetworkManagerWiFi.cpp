/*
 * Finds the name of the joined network by asking NetworkManager over D-Bus, device by device. The
 * calls block, so refresh() runs query() on a pool thread and posts the answer back to the
 * application's thread, where apply() stores it and emits changed() if the name differs. D-Bus
 * signals lead to askAgain(), which starts a question or notes that one more is needed. The
 * members are touched only outside the worker, so they need no lock.
 */
#include "Platform/Linux/NetworkManagerWiFi.h"

#include "Core/BackgroundJobs.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>
#include <QSet>
#include <QtConcurrent>

namespace {

constexpr uint deviceTypeWifi = 2;

// Blocks for up to timeoutMs. An error, a timeout or a reply of another type gives nullopt;
// otherwise the variant that Get wraps around the value is already taken off.
std::optional<QVariant> readProperty(const QDBusConnection& connection, const QString& objectPath, const QString& iface,
    const QString& name, int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(NetworkManagerWiFi::service, objectPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << iface << name;
    const QDBusReply<QDBusVariant> reply = connection.call(call, QDBus::Block, timeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value().variant();
}

} // namespace

std::unique_ptr<WiFi> WiFi::createSystem()
{
    return std::make_unique<NetworkManagerWiFi>(QDBusConnection::systemBus());
}

NetworkManagerWiFi::NetworkManagerWiFi(const QDBusConnection& connection, QObject* parent)
    : WiFi(parent)
    , m_connection(connection)
{
    if (m_connection.isConnected()) {
        // Any of the service's objects: the manager, its devices and their
        // access points all announce their changes this way.
        m_watching = m_connection.connect(service, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QDBusMessage)));
        // When NetworkManager stops, the question fails and the name is cleared; when it starts
        // again, the name is read anew. Property signals alone would not tell of a service that
        // went away.
        auto* watcher = new QDBusServiceWatcher(service, m_connection, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &NetworkManagerWiFi::askAgain);
    }
    refresh();
}

void NetworkManagerWiFi::propertiesChanged(const QDBusMessage& message)
{
    // Signal strengths and scan results change every few seconds; only what
    // can change the joined network's name is worth a question.
    static const QSet<QString> relevant {QStringLiteral("ActiveAccessPoint"), QStringLiteral("Ssid"),
        QStringLiteral("State"), QStringLiteral("Devices"), QStringLiteral("WirelessEnabled"),
        QStringLiteral("PrimaryConnection")};
    // The arguments of PropertiesChanged are the interface, a map of changed values and a list of
    // names without values. Only the names matter here, as the values are asked for afresh.
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    QStringList names = qdbus_cast<QVariantMap>(arguments.at(1)).keys();
    if (arguments.size() > 2)
        names += qdbus_cast<QStringList>(arguments.at(2));
    for (const QString& name : std::as_const(names)) {
        // One relevant name is enough, so a signal with both State and ActiveAccessPoint asks
        // once, and one with only Strength does not ask.
        if (relevant.contains(name)) {
            askAgain();
            return;
        }
    }
}

// Unlike refresh(), which drops a request while a question is out, this remembers it. Three
// signals during one question still lead to just one more.
void NetworkManagerWiFi::askAgain()
{
    if (m_inFlight) {
        m_askAgain = true;
        return;
    }
    refresh();
}

// Static and free of members because it runs on a worker thread. An empty outer optional means
// that the service gave no answer, and an empty inner one that it answered and no named network is
// joined. The timeout holds for each call, not for the whole: two Wi-Fi devices can take 1 + 2 × 3
// = 7 calls, so up to about 35 seconds at 5000 ms.
std::optional<std::optional<QString>> NetworkManagerWiFi::query(const QDBusConnection& connection, int timeoutMs)
{
    if (!connection.isConnected())
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("GetDevices"));
    const QDBusReply<QList<QDBusObjectPath>> devices = connection.call(call, QDBus::Block, timeoutMs);
    if (!devices.isValid())
        return std::nullopt;
    for (const QDBusObjectPath& device : devices.value()) {
        const std::optional<QVariant> type = readProperty(connection, device.path(),
            QStringLiteral("org.freedesktop.NetworkManager.Device"), QStringLiteral("DeviceType"), timeoutMs);
        // A device that cannot be read is skipped like one of another type, since it may have been
        // unplugged after the list was made. Another device can still give the name.
        if (!type || type->toUInt() != deviceTypeWifi)
            continue;
        const std::optional<QVariant> accessPoint
            = readProperty(connection, device.path(), QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless"),
                QStringLiteral("ActiveAccessPoint"), timeoutMs);
        if (!accessPoint)
            continue;
        const QString apPath = accessPoint->value<QDBusObjectPath>().path();
        // D-Bus has no null object path; NetworkManager gives "/" when the device has no active
        // access point.
        if (apPath.isEmpty() || apPath == QLatin1String("/"))
            continue;
        const std::optional<QVariant> ssid = readProperty(connection, apPath,
            QStringLiteral("org.freedesktop.NetworkManager.AccessPoint"), QStringLiteral("Ssid"), timeoutMs);
        if (!ssid)
            continue;
        // SSIDs are raw bytes; nearly all are UTF-8, and a hidden network has none.
        const QString name = QString::fromUtf8(ssid->toByteArray());
        if (!name.isEmpty())
            return std::optional<QString>(name);
    }
    return std::optional<QString>();
}

void NetworkManagerWiFi::refresh()
{
    if (m_inFlight)
        return;
    if (!m_connection.isConnected()) {
        // A bus connection that failed stays failed: there is nobody to
        // ask, now or later, and no worker needs waking to learn that.
        apply(++m_requested, std::nullopt);
        return;
    }
    m_inFlight = true;
    // Numbers this question so that apply() can tell an old answer from a new one.
    const quint64 generation = ++m_requested;
    // The object may be destroyed while the worker is busy. The worker only carries the pointer
    // along; it is tested and used in the application's thread.
    QPointer<NetworkManagerWiFi> self(this);
    const QDBusConnection connection = m_connection;
    BackgroundJobs::pool().start([self, connection, generation] {
        const std::optional<std::optional<QString>> answer = query(connection);
        // Posted to the application object rather than to self, which may be gone by the time the
        // worker finishes.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, answer] {
                if (self)
                    self->apply(generation, answer);
            },
            Qt::QueuedConnection);
    });
}

void NetworkManagerWiFi::apply(quint64 generation, const std::optional<std::optional<QString>>& answer)
{
    // Cleared before anything else, because refresh() below returns at once while it is set.
    m_inFlight = false;
    if (generation <= m_applied)
        return;
    m_applied = generation;
    // Without NetworkManager there is no name to show.
    const std::optional<QString> ssid = answer ? *answer : std::optional<QString>();
    // No service and no network both end as an empty name, so going from one to the other is not
    // announced.
    if (ssid != m_ssid) {
        m_ssid = ssid;
        Q_EMIT changed();
    }
    // The flag is cleared before refresh(), so that a signal during the new question can set it
    // again.
    if (m_askAgain) {
        m_askAgain = false;
        refresh();
    }
}
