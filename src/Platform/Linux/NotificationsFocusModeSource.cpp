/*
 * Tells whether do-not-disturb is on by asking the notification server first and the settings
 * portal second. Signals from either service only trigger refresh(), which runs the blocking
 * query() on a pool thread; apply() then takes the answer in the application's thread and emits
 * changed() if the state differs. One question is out at a time, and requests made meanwhile are
 * gathered in m_again into a single further one.
 */
#include "Platform/Linux/NotificationsFocusModeSource.h"

#include "Core/BackgroundJobs.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QPointer>
#include <QtConcurrent>

namespace {

// The portal wraps values in one variant (ReadOne) or two (the older Read).
QVariant unwrap(QVariant value)
{
    // A loop, as the depth depends on the method called: a false wrapped twice loses one variant
    // per round and ends as a plain false.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<bool> readBool(const QDBusConnection& connection, QDBusMessage call, int timeoutMs)
{
    const QDBusMessage reply = connection.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = unwrap(reply.arguments().constFirst());
    // Only a real boolean counts as an answer. Converting another type would turn an unexpected
    // reply into a definite on or off and end the search in query().
    if (value.userType() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

} // namespace

std::unique_ptr<FocusModeSource> FocusModeSource::createSystem()
{
    return std::make_unique<NotificationsFocusModeSource>(QDBusConnection::sessionBus());
}

NotificationsFocusModeSource::NotificationsFocusModeSource(const QDBusConnection& connection, QObject* parent)
    : FocusModeSource(parent)
    , m_connection(connection)
{
    // The slot takes no arguments, so whichever property or setting changed, the state is simply
    // asked for again.
    m_connection.connect(notificationsService, notificationsPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"), this, SLOT(onSignal()));
    m_connection.connect(
        portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this, SLOT(onSignal()));
    refresh();
}

FocusState NotificationsFocusModeSource::query(const QDBusConnection& connection, int timeoutMs)
{
    if (!connection.isConnected())
        return FocusState::unknown;
    QDBusMessage inhibited = QDBusMessage::createMethodCall(notificationsService, notificationsPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    inhibited << notificationsService << QStringLiteral("Inhibited");
    // Asking must not start a notification daemon that the desktop does not run.
    inhibited.setAutoStartService(false);
    // The test is whether there was an answer, not whether it was true. A server that says false
    // settles the matter as off, and the portal is not asked.
    if (const std::optional<bool> value = readBool(connection, inhibited, timeoutMs))
        return *value ? FocusState::on : FocusState::off;

    const QString ns = QStringLiteral("org.gnome.desktop.notifications");
    const QString key = QStringLiteral("show-banners");
    // ReadOne is tried first and Read serves portals that do not have it. With the call above that
    // makes at most three calls, so about 9 seconds at 3000 ms each.
    for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, method);
        read << ns << key;
        // The sense is reversed here: banners shown means that do-not-disturb is off.
        if (const std::optional<bool> showBanners = readBool(connection, read, timeoutMs))
            return *showBanners ? FocusState::off : FocusState::on;
    }
    return FocusState::unknown;
}

void NotificationsFocusModeSource::onSignal()
{
    refresh();
}

void NotificationsFocusModeSource::refresh()
{
    if (m_inFlight) {
        // The running question may have read the state before the change that led to this call, so
        // another one must follow it.
        m_again = true;
        return;
    }
    m_inFlight = true;
    const quint64 generation = ++m_requested;
    QPointer<NotificationsFocusModeSource> self(this);
    const QDBusConnection connection = m_connection;
    BackgroundJobs::pool().start([self, connection, generation] {
        const FocusState state = query(connection);
        // The answer goes through the application object because self may be destroyed while the
        // worker runs; the guarded pointer is tested only on arrival.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, state] {
                if (self)
                    self->apply(generation, state);
            },
            Qt::QueuedConnection);
    });
}

void NotificationsFocusModeSource::apply(quint64 generation, FocusState state)
{
    // Must come before the refresh() below, which would otherwise only set m_again and start
    // nothing.
    m_inFlight = false;
    if (generation > m_applied) {
        m_applied = generation;
        if (state != m_state) {
            // Stored before the signal, so that a listener calling state() sees the new value.
            m_state = state;
            Q_EMIT changed();
        }
    }
    if (m_again) {
        m_again = false;
        refresh();
    }
}
