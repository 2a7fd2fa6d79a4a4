#include "Platform/Linux/MprisMediaPlayers.h"

#include "Platform/Linux/MprisPlayerLink.h"
#include "Platform/MprisNames.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <cmath>

namespace {

// Controls and position reads give up after this: a hung player must not
// leave a button waiting.
constexpr int kCallTimeoutMs = 3000;

} // namespace

MprisMediaPlayers::MprisMediaPlayers(QDBusConnection bus, DesktopEntryIndex entries, QObject* parent)
    : MediaPlayers(parent)
    , m_bus(bus)
    , m_entries(std::move(entries))
{
    if (!m_bus.isConnected())
        return;
    // The bus announces every name that comes and goes; players are the
    // names under the MPRIS prefix.
    m_bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
        SLOT(onNameOwnerChanged(QString, QString, QString)));
    const QDBusMessage list = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(list, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError())
            return;
        for (const QString& name : reply.value()) {
            if (isPlayerName(name))
                add(name);
        }
    });
}

MprisMediaPlayers::~MprisMediaPlayers() = default;

void MprisMediaPlayers::onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner)
{
    if (!isPlayerName(name))
        return;
    if (!oldOwner.isEmpty())
        remove(name);
    if (!newOwner.isEmpty())
        add(name);
}

bool MprisMediaPlayers::isPlayerName(const QString& busName)
{
    return busName.startsWith(MprisNames::busNamePrefix) && busName.size() > MprisNames::busNamePrefix.size();
}

void MprisMediaPlayers::add(const QString& busName)
{
    if (m_links.contains(busName))
        return;
    auto* link = new MprisPlayerLink(m_bus, busName, this);
    m_links.insert(busName, link);
    m_order.append(busName);
    connect(link, &MprisPlayerLink::changed, this, [this, link] {
        findIcon(link->state());
        Q_EMIT playerChanged(stateOf(*link));
    });
    connect(link, &MprisPlayerLink::seeked, this,
        [this, busName](double seconds) { Q_EMIT playerSeeked(busName, seconds); });
}

void MprisMediaPlayers::remove(const QString& busName)
{
    MprisPlayerLink* link = m_links.take(busName);
    if (!link)
        return;
    m_order.removeAll(busName);
    m_iconOf.remove(busName);
    const bool announced = link->isReady();
    link->deleteLater();
    if (announced)
        Q_EMIT playerGone(busName);
}

QList<MediaPlayerState> MprisMediaPlayers::players() const
{
    QList<MediaPlayerState> states;
    for (const QString& name : m_order) {
        const MprisPlayerLink* link = m_links.value(name);
        if (link && link->isReady())
            states.append(stateOf(*link));
    }
    return states;
}

void MprisMediaPlayers::findIcon(const MediaPlayerState& state)
{
    // "org.mpris.MediaPlayer2.firefox.instance_1_23" is the program "firefox".
    const QString program = state.id.section(QLatin1Char('.'), 3, 3);
    const QString key = state.desktopEntry + QLatin1Char('|') + program;
    auto found = m_icons.constFind(key);
    if (found == m_icons.constEnd())
        found = m_icons.insert(key, m_entries.match(state.desktopEntry, program, program).iconPath.value_or(QString()));
    m_iconOf.insert(state.id, *found);
}

MediaPlayerState MprisMediaPlayers::stateOf(const MprisPlayerLink& link) const
{
    MediaPlayerState state = link.state();
    state.iconPath = m_iconOf.value(state.id);
    return state;
}

void MprisMediaPlayers::requestPosition(const QString& id, std::function<void(std::optional<double>)> done)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        id, MprisNames::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << MprisNames::playerInterface << QStringLiteral("Position");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        bool ok = false;
        const qlonglong microseconds = reply.isError() ? 0 : reply.value().variant().toLongLong(&ok);
        done(ok ? std::optional<double>(microseconds / 1.0e6) : std::nullopt);
    });
}

void MprisMediaPlayers::send(const QString& id, Command command, std::function<void(bool)> done)
{
    const QString method = command == Command::playPause ? QStringLiteral("PlayPause")
        : command == Command::next                       ? QStringLiteral("Next")
                                                         : QStringLiteral("Previous");
    call(id, method, {}, std::move(done));
}

void MprisMediaPlayers::setPosition(
    const QString& id, const QString& trackId, double seconds, std::function<void(bool)> done)
{
    if (trackId.isEmpty() || !std::isfinite(seconds)) {
        done(false);
        return;
    }
    call(id, QStringLiteral("SetPosition"),
        {QVariant::fromValue(QDBusObjectPath(trackId)), QVariant::fromValue(qlonglong(std::llround(seconds * 1e6)))},
        std::move(done));
}

void MprisMediaPlayers::call(
    const QString& id, const QString& method, const QVariantList& arguments, std::function<void(bool)> done)
{
    if (!m_links.contains(id)) {
        done(false);
        return;
    }
    QDBusMessage message
        = QDBusMessage::createMethodCall(id, MprisNames::objectPath, MprisNames::playerInterface, method);
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(!watcher->isError());
    });
}
