#include "support/FakeMprisPlayer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

FakeMprisPlayer::FakeMprisPlayer(QDBusConnection bus, const QString& name, const QString& identity, QObject* parent)
    : QDBusVirtualObject(parent)
    , m_bus(bus)
    , m_busName(kRoot + QLatin1Char('.') + name)
    , m_identity(identity)
{
    m_bus.registerVirtualObject(kPath, this);
    m_registered = m_bus.registerService(m_busName);
}

FakeMprisPlayer::~FakeMprisPlayer()
{
    quit();
    m_bus.unregisterObject(kPath);
}

void FakeMprisPlayer::quit()
{
    if (m_registered)
        m_bus.unregisterService(m_busName);
    m_registered = false;
}

QVariantMap FakeMprisPlayer::metadata() const
{
    QVariantMap map;
    if (!m_track.trackId.isEmpty())
        map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(m_track.trackId)));
    if (!m_track.title.isEmpty())
        map.insert(QStringLiteral("xesam:title"), m_track.title);
    if (!m_track.artists.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), m_track.artists);
    if (!m_track.album.isEmpty())
        map.insert(QStringLiteral("xesam:album"), m_track.album);
    if (m_track.lengthUs > 0)
        map.insert(QStringLiteral("mpris:length"), m_track.lengthUs);
    if (!m_track.url.isEmpty())
        map.insert(QStringLiteral("xesam:url"), m_track.url);
    if (!m_track.artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), m_track.artUrl);
    return map;
}

QVariantMap FakeMprisPlayer::playerProperties() const
{
    return {{QStringLiteral("PlaybackStatus"), m_status}, {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanControl"), true}, {QStringLiteral("CanGoNext"), true},
        {QStringLiteral("CanGoPrevious"), true}, {QStringLiteral("CanPlay"), true}, {QStringLiteral("CanPause"), true},
        {QStringLiteral("CanSeek"), true}};
}

void FakeMprisPlayer::announce(const QVariantMap& changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
    signal << kPlayer << changed << QStringList();
    m_bus.send(signal);
}

void FakeMprisPlayer::setStatus(const QString& status)
{
    m_status = status;
    announce({{QStringLiteral("PlaybackStatus"), status}});
}

void FakeMprisPlayer::setTrack(const Track& track)
{
    m_track = track;
    announce({{QStringLiteral("Metadata"), metadata()}});
}

void FakeMprisPlayer::setTrackAndStatus(const Track& track, const QString& status)
{
    m_track = track;
    m_status = status;
    announce({{QStringLiteral("Metadata"), metadata()}, {QStringLiteral("PlaybackStatus"), status}});
}

void FakeMprisPlayer::seek(qlonglong position)
{
    m_positionUs = position;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kPlayer, QStringLiteral("Seeked"));
    signal << position;
    m_bus.send(signal);
}

QString FakeMprisPlayer::introspect(const QString&) const
{
    return {};
}

bool FakeMprisPlayer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString member = message.member();
    if (message.interface() == kProperties) {
        const QString interface = message.arguments().value(0).toString();
        if (member == QLatin1String("GetAll")) {
            const QVariantMap all = interface == kRoot ? QVariantMap {{QStringLiteral("Identity"), m_identity},
                                        {QStringLiteral("DesktopEntry"), m_busName.section(QLatin1Char('.'), 3, 3)}}
                                                       : playerProperties();
            connection.send(message.createReply(QVariant::fromValue(all)));
            return true;
        }
        if (member == QLatin1String("Get")) {
            const QString name = message.arguments().value(1).toString();
            const QVariant value
                = name == QLatin1String("Position") ? QVariant(m_positionUs) : playerProperties().value(name);
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        return false;
    }
    if (message.interface() != kPlayer)
        return false;
    m_calls.append(member);
    if (m_refuse) {
        connection.send(
            message.createErrorReply(QStringLiteral("org.mpris.MediaPlayer2.Error"), QStringLiteral("refused")));
        return true;
    }
    if (member == QLatin1String("SetPosition")) {
        m_positionUs = message.arguments().value(1).toLongLong();
        m_calls.last() += QStringLiteral(" %1").arg(m_positionUs);
    }
    connection.send(message.createReply());
    if (member == QLatin1String("PlayPause"))
        setStatus(m_status == QLatin1String("Playing") ? QStringLiteral("Paused") : QStringLiteral("Playing"));
    else if (member == QLatin1String("SetPosition"))
        seek(m_positionUs);
    return true;
}
