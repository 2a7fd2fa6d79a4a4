#include "Platform/Linux/PortalReduceMotion.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeKey = QStringLiteral("enable-animations");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeKey = QStringLiteral("AnimationDurationFactor");

// Read() wraps the value in one more variant; unwrap it however deep it is.
QVariant unwrapVariant(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

PortalReduceMotion::PortalReduceMotion(const QDBusConnection& sessionBus, QObject* parent)
    : ReduceMotion(parent)
    , m_bus(sessionBus)
{
    if (!m_bus.isConnected())
        return;
    // Matched by path and interface only, whichever connection owns the
    // portal name at the time.
    m_bus.connect(QString(), portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
        SLOT(onSettingChanged(QDBusMessage)));
    read(gnomeGroup, gnomeKey);
    read(kdeGroup, kdeKey);
}

void PortalReduceMotion::read(const QString& group, const QString& key)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isValid())
            apply(group, key, unwrapVariant(reply.value().variant()));
        w->deleteLater();
    });
}

void PortalReduceMotion::onSettingChanged(const QDBusMessage& message)
{
    // Read from the message itself: the value arrives as a variant, which
    // does not bind to a typed slot argument.
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3)
        return;
    apply(arguments[0].toString(), arguments[1].toString(), unwrapVariant(arguments[2]));
}

void PortalReduceMotion::apply(const QString& group, const QString& key, const QVariant& value)
{
    if (group == gnomeGroup && key == gnomeKey && value.typeId() == QMetaType::Bool)
        setReduceMotion(!value.toBool());
    else if (group == kdeGroup && key == kdeKey && value.canConvert<double>())
        setReduceMotion(value.toDouble() <= 0.0);
}
