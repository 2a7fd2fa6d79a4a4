/*
 * Mirrors one player's MPRIS properties in m_state and reports when they change. Values arrive in
 * two ways, as GetAll replies in readAll and as PropertiesChanged signals, and both pass through
 * applyProperties and applyMetadata, which cut texts and addresses to MediaPlayerState's limits.
 * m_pendingReads counts the GetAll calls still out, and m_ready turns true once the count first
 * falls to zero. Until then neither changed() nor seeked() is emitted.
 */
#include "Platform/Linux/MprisPlayerLink.h"

#include "Platform/MprisNames.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// A player that does not answer within this is read again on its next signal.
constexpr int kReadTimeoutMs = 3000;

// Qt hands over a nested D-Bus map as a QDBusArgument that has not been unpacked yet, while a map
// built in the program is a plain QVariantMap. Both forms are accepted; a value that is neither
// gives an empty map.
QVariantMap asMap(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

QStringList asStrings(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QStringList>(value.value<QDBusArgument>());
    // A single string becomes a list of one, so a player that sends its artist as plain text is
    // read like one that sends a list.
    if (value.metaType().id() == QMetaType::QString)
        return {value.toString()};
    return value.toStringList();
}

QString asText(const QVariant& value)
{
    // A D-Bus object path is a type of its own, so its text has to be taken out with path(). Track
    // ids come this way from some players and as plain strings from others.
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.canConvert<QDBusVariant>())
        return value.value<QDBusVariant>().variant().toString();
    return value.toString();
}

// A text shown on one line: its start, never half a character.
QString boundedText(QString text)
{
    if (text.size() <= MediaPlayerState::maxTextLength)
        return text;
    qsizetype cut = MediaPlayerState::maxTextLength;
    // The limit counts UTF-16 units, and a character outside the basic plane takes two. With a
    // limit of 5 and the first half of an emoji as the fifth unit, cut drops to 4 and the whole
    // emoji goes.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    text.truncate(cut);
    return text;
}

// An address cut short would name something else: too long, none.
QString boundedAddress(const QString& text)
{
    return text.size() <= MediaPlayerState::maxAddressLength ? text : QString();
}

// The artists joined, stopping once there is more than can be shown.
QString boundedArtists(const QStringList& names)
{
    QString text;
    for (const QString& name : names) {
        if (text.size() > MediaPlayerState::maxTextLength)
            break;
        // The separator depends on the text so far, not on the position in the list, so an empty
        // first name leaves no leading comma: "" and "B" give "B".
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        // The one extra unit keeps an overlong name above the limit, so that boundedText makes the
        // final cut and can see a split character there. It also keeps one huge name from being
        // copied whole.
        text += name.left(MediaPlayerState::maxTextLength + 1);
    }
    return boundedText(text);
}

} // namespace

MprisPlayerLink::MprisPlayerLink(QDBusConnection bus, const QString& busName, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
    m_state.id = busName;
    // Both signals are subscribed to before the first reading is asked for. The other way round, a
    // change between the reply and the subscription would be missed.
    m_bus.connect(busName, MprisNames::objectPath, kProperties, QStringLiteral("PropertiesChanged"), this,
        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.connect(busName, MprisNames::objectPath, MprisNames::playerInterface, QStringLiteral("Seeked"), this,
        SLOT(onSeeked(qlonglong)));
    readAll(MprisNames::rootInterface);
    readAll(MprisNames::playerInterface);
}

// m_state.id must still be the bus name given to the constructor, since disconnect has to name the
// same match as connect. The apply functions therefore leave id alone.
MprisPlayerLink::~MprisPlayerLink()
{
    m_bus.disconnect(m_state.id, MprisNames::objectPath, kProperties, QStringLiteral("PropertiesChanged"), this,
        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    m_bus.disconnect(m_state.id, MprisNames::objectPath, MprisNames::playerInterface, QStringLiteral("Seeked"), this,
        SLOT(onSeeked(qlonglong)));
}

void MprisPlayerLink::readAll(const QString& interface)
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(m_state.id, MprisNames::objectPath, kProperties, QStringLiteral("GetAll"));
    message << interface;
    // Counted before the reply can arrive. The constructor starts two reads, so the first reply
    // takes the count from 2 to 1 and stops there, and the second makes the link ready.
    ++m_pendingReads;
    // The watcher is a child of the link, so destroying the link also drops the reply and the
    // lambda cannot run on a dead object.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *watcher;
        const MediaPlayerState before = m_state;
        // An error or a timeout leaves the state as it was but still counts as an answer.
        // Otherwise a silent player would keep the link from ever becoming ready.
        if (!reply.isError())
            applyProperties(m_state, reply.value());
        if (--m_pendingReads > 0)
            return;
        const bool first = !m_ready;
        m_ready = true;
        // The first complete reading is announced even when it changed nothing, because it is also
        // the news that the link is ready.
        if (first || m_state != before)
            Q_EMIT changed();
    });
}

// Only the properties present in the map are touched, so a signal that carries one value leaves
// the others standing. Unknown names are skipped, and a status other than Playing or Paused counts
// as stopped.
void MprisPlayerLink::applyProperties(MediaPlayerState& state, const QVariantMap& properties)
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QString& name = it.key();
        if (name == QLatin1String("PlaybackStatus")) {
            const QString status = it.value().toString();
            state.status = status == QLatin1String("Playing") ? MediaPlayerState::Status::playing
                : status == QLatin1String("Paused")           ? MediaPlayerState::Status::paused
                                                              : MediaPlayerState::Status::stopped;
        } else if (name == QLatin1String("Metadata")) {
            applyMetadata(state, asMap(it.value()));
        } else if (name == QLatin1String("Identity")) {
            state.identity = boundedText(it.value().toString());
        } else if (name == QLatin1String("DesktopEntry")) {
            state.desktopEntry = boundedText(it.value().toString());
        }
    }
}

void MprisPlayerLink::applyMetadata(MediaPlayerState& state, const QVariantMap& metadata)
{
    // Metadata always arrives whole: a key that is missing is now empty.
    state.trackId = boundedAddress(asText(metadata.value(QStringLiteral("mpris:trackid"))));
    state.title = boundedText(asText(metadata.value(QStringLiteral("xesam:title"))));
    state.artist = boundedArtists(asStrings(metadata.value(QStringLiteral("xesam:artist"))));
    state.album = boundedText(asText(metadata.value(QStringLiteral("xesam:album"))));
    state.url = boundedAddress(asText(metadata.value(QStringLiteral("xesam:url"))));
    state.artUrl = boundedAddress(asText(metadata.value(QStringLiteral("mpris:artUrl"))));
    bool ok = false;
    const qlonglong microseconds = metadata.value(QStringLiteral("mpris:length")).toLongLong(&ok);
    // MPRIS gives lengths in microseconds: 215000000 becomes 215.0 seconds. A missing, unreadable,
    // zero or negative length means that the length is unknown.
    state.length = ok && microseconds > 0 ? std::optional<double>(microseconds / 1.0e6) : std::nullopt;
}

void MprisPlayerLink::onPropertiesChanged(
    const QString& interface, const QVariantMap& changedProperties, const QStringList& invalidated)
{
    // The same object also announces properties of other interfaces, which have no place in the
    // state.
    if (interface != MprisNames::playerInterface && interface != MprisNames::rootInterface)
        return;
    const MediaPlayerState before = m_state;
    applyProperties(m_state, changedProperties);
    // A player may name a property as changed without its value.
    if (invalidated.contains(QStringLiteral("Metadata")) || invalidated.contains(QStringLiteral("PlaybackStatus"))) {
        // Only the interface that sent the signal is read again. The values that did come with the
        // signal are already in m_state by now.
        readAll(interface);
        return;
    }
    if (m_ready && m_pendingReads == 0 && m_state != before)
        Q_EMIT changed();
}

void MprisPlayerLink::onSeeked(qlonglong microseconds)
{
    // The position is passed on in seconds and not stored: 2500000 becomes 2.5.
    if (m_ready)
        Q_EMIT seeked(microseconds / 1.0e6);
}
