/*
 * Turns GeoClue's D-Bus replies into an access status and single position fixes. Status questions
 * and location requests draw numbers from one rising counter, by which take() drops outdated
 * answers. A location request goes from GetClient through startClient() and takeLocationUpdate()
 * to finishLocating(), the one place that clears m_locating; that flag and m_clientPath tell late
 * replies whether they still matter. A failure arms the retry timer unless access is denied, and a
 * wake-up or the network coming up only cuts short a wait already running.
 */
#include "Platform/Linux/GeoClueLocationBackend.h"

#include "Core/Log.h"
#include "Platform/WakeNotifier.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {

const QString dbusPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

GeoClueLocationBackend::GeoClueLocationBackend(const QDBusConnection& bus, WakeNotifier* wake, QObject* parent)
    : LocationProvider(parent)
    , m_bus(bus)
{
    m_fixTimer.setSingleShot(true);
    connect(&m_fixTimer, &QTimer::timeout, this,
        [this] { finishLocating(std::nullopt, QStringLiteral("The location service sent no position in time.")); });
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &GeoClueLocationBackend::requestLocation);
    if (wake)
        connect(wake, &WakeNotifier::didWake, this, &GeoClueLocationBackend::retryNow);
    // The string-based connection looks the slot up by its signature, so takeNetworkState must
    // stay a slot taking one uint.
    if (m_bus.isConnected())
        m_bus.connect(networkService, networkPath, networkService, QStringLiteral("StateChanged"), this,
            SLOT(takeNetworkState(uint)));
}

void GeoClueLocationBackend::setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    m_firstRetry = first;
    // A longest wait below the first is raised to it: 30 s and 10 s give 30 s every time. A retry
    // already counting down keeps its old interval.
    m_longestRetry = std::max(first, longest);
    m_nextRetry = first;
}

void GeoClueLocationBackend::retryNow()
{
    // A running timer is the only sign of a failed request waiting. Without it there is nothing to
    // bring forward: a request may be running, may have got its fix, or may never have been made.
    if (!m_retryTimer.isActive())
        return;
    m_retryTimer.stop();
    m_nextRetry = m_firstRetry;
    requestLocation();
}

void GeoClueLocationBackend::takeNetworkState(uint state)
{
    // Only the crossing counts: 60 followed by 70 retries, 70 followed by 70 does not. With no
    // earlier state known, a first signal of 70 counts as coming up.
    const bool cameUp
        = state >= networkConnectedGlobal && (!m_networkState || *m_networkState < networkConnectedGlobal);
    m_networkState = state;
    // The service finds the position from the networks around and a web
    // lookup: a request that failed offline may well work now.
    if (cameUp)
        retryNow();
}

GeoClueLocationBackend::~GeoClueLocationBackend()
{
    // Stop is sent without a watcher, since no object is left to take the reply.
    if (m_locating && !m_clientPath.isEmpty() && m_bus.isConnected())
        m_bus.asyncCall(QDBusMessage::createMethodCall(service, m_clientPath, clientInterface, QStringLiteral("Stop")));
}

void GeoClueLocationBackend::refreshStatus()
{
    ask();
}

void GeoClueLocationBackend::requestWhenInUseAuthorization()
{
    // GeoClue asks its agent (the desktop's prompt) when a client starts, not
    // when it is handed out, so asking here is the same question as a refresh.
    ask();
}

void GeoClueLocationBackend::requestLocation()
{
    // A second request joins the one running, whose outcome reaches all listeners through the same
    // signals.
    if (m_locating)
        return;
    m_retryTimer.stop();
    m_locating = true;
    m_clientPath.clear();
    // The time limit covers the whole request, from GetClient to the position, not just the wait
    // for LocationUpdated.
    m_fixTimer.start(m_fixTimeout);
    // The number serves two checks: take() compares it with status answers, while
    // m_locateGeneration decides whether this request goes on. If request 5 is overtaken by the
    // answer to refresh 6, its status is dropped but its client is still used.
    const quint64 generation = ++m_lastAsked;
    m_locateGeneration = generation;
    if (!m_bus.isConnected()) {
        // Queued, so the signals come after this method has returned, as they do with a real call.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                take(generation, AuthorizationStatus::restricted, true);
                finishLocating(std::nullopt, QStringLiteral("No connection to the location service."));
            },
            Qt::QueuedConnection);
        return;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetClient"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusMessage reply = finished->reply();
        const AuthorizationStatus answer = statusForReply(reply);
        // The status is taken before the check for a late answer, because even a request given up
        // can bring news about access. It must also precede finishLocating(), which reads m_status
        // to decide on a retry.
        take(generation, answer, serviceMissingFrom(reply));
        // The answer to a request already given up comes too late: its
        // client would run beside the one of the request now running.
        if (!m_locating || generation != m_locateGeneration)
            return;
        if (answer != AuthorizationStatus::granted) {
            finishLocating(std::nullopt, QStringLiteral("The location service gave no access."));
            return;
        }
        // The first argument can be used unchecked: statusForReply() grants access only for a
        // reply with a non-empty object path.
        startClient(reply.arguments().first().value<QDBusObjectPath>().path());
    });
}

void GeoClueLocationBackend::setClientProperty(const QString& name, const QVariant& value)
{
    QDBusMessage set
        = QDBusMessage::createMethodCall(service, m_clientPath, dbusPropertiesInterface, QStringLiteral("Set"));
    // Properties.Set expects a D-Bus variant as its third argument; the bare value would go out
    // under its own type and not match the signature.
    set.setArguments({clientInterface, name, QVariant::fromValue(QDBusVariant(value))});
    m_bus.asyncCall(set);
}

void GeoClueLocationBackend::startClient(const QString& clientPath)
{
    if (!m_locating)
        return;
    // Set before the calls below, since setClientProperty() addresses the client through this
    // member. The signal is connected before Start, so that a fix sent right away is not missed.
    m_clientPath = clientPath;
    m_bus.connect(service, clientPath, clientInterface, QStringLiteral("LocationUpdated"), this,
        SLOT(takeLocationUpdate(QDBusObjectPath, QDBusObjectPath)));
    // The bus keeps the order of one connection's calls, so the service has
    // both properties before it starts.
    setClientProperty(QStringLiteral("DesktopId"), QStringLiteral("kivo"));
    setClientProperty(QStringLiteral("RequestedAccuracyLevel"), QVariant::fromValue(cityAccuracy));
    QDBusMessage start = QDBusMessage::createMethodCall(service, clientPath, clientInterface, QStringLiteral("Start"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(start), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, clientPath](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // The path comparison keeps a late Start error from ending a newer request that has
        // another client.
        if (finished->isError() && m_clientPath == clientPath)
            finishLocating(std::nullopt, QStringLiteral("The location service could not start."));
    });
}

// The signal carries only the path of a location object, so the coordinates need a second call.
// Several updates may arrive before the first reply; the first reply to be handled ends the
// request, and the others then fail the check on m_locating or the client path.
void GeoClueLocationBackend::takeLocationUpdate(const QDBusObjectPath&, const QDBusObjectPath& newPath)
{
    if (!m_locating || m_clientPath.isEmpty())
        return;
    QDBusMessage getAll
        = QDBusMessage::createMethodCall(service, newPath.path(), dbusPropertiesInterface, QStringLiteral("GetAll"));
    getAll.setArguments({locationInterface});
    const QString clientPath = m_clientPath;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(getAll), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, clientPath](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        if (!m_locating || m_clientPath != clientPath)
            return;
        const QDBusMessage reply = finished->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            finishLocating(std::nullopt, QStringLiteral("The location service sent an unreadable position."));
            return;
        }
        QVariantMap properties;
        reply.arguments().first().value<QDBusArgument>() >> properties;
        const QVariant latitude = properties.value(QStringLiteral("Latitude"));
        const QVariant longitude = properties.value(QStringLiteral("Longitude"));
        // A missing property gives an invalid QVariant, whose conversion fails. Checking the flags
        // keeps it from passing as the valid position 0, 0.
        bool latitudeOk = false;
        bool longitudeOk = false;
        const GeoCoordinate fix {latitude.toDouble(&latitudeOk), longitude.toDouble(&longitudeOk)};
        if (!latitudeOk || !longitudeOk || fix.latitude < -90 || fix.latitude > 90 || fix.longitude < -180
            || fix.longitude > 180) {
            finishLocating(std::nullopt, QStringLiteral("The location service sent an unreadable position."));
            return;
        }
        finishLocating(fix, QString());
    });
}

// Ends the running request with a fix or a failure. A second ending, such as a reply after the
// time-out, does nothing. State is cleared and any retry armed before the signals go out, so a
// slot may call requestLocation() at once; that call then replaces the pending retry.
void GeoClueLocationBackend::finishLocating(const std::optional<GeoCoordinate>& fix, const QString& failure)
{
    if (!m_locating)
        return;
    m_locating = false;
    m_fixTimer.stop();
    if (!m_clientPath.isEmpty()) {
        m_bus.disconnect(service, m_clientPath, clientInterface, QStringLiteral("LocationUpdated"), this,
            SLOT(takeLocationUpdate(QDBusObjectPath, QDBusObjectPath)));
        // One fix is all the app wants; the service need not keep tracking.
        m_bus.asyncCall(QDBusMessage::createMethodCall(service, m_clientPath, clientInterface, QStringLiteral("Stop")));
        m_clientPath.clear();
    }
    if (fix) {
        m_nextRetry = m_firstRetry;
        m_retryTimer.stop();
        Q_EMIT locationsUpdated({*fix});
        return;
    }
    // Refused access stays refused until the person changes it.
    if (m_status != AuthorizationStatus::denied) {
        qCDebug(lcPlatform).noquote() << failure << "Trying again in" << m_nextRetry.count() / 1000 << "s.";
        // With the default delays the waits are 30, 60, 120, 240, 480 and 960 s, then 1800 s from
        // there on, because 1920 s would pass the longest.
        m_retryTimer.start(m_nextRetry);
        m_nextRetry = std::min(m_nextRetry * 2, m_longestRetry);
    }
    Q_EMIT locationFailed(failure);
}

// Asks for a client just to learn the status. It neither starts the client nor touches m_locating,
// so it can run beside a location request.
void GeoClueLocationBackend::ask()
{
    const quint64 generation = ++m_lastAsked;
    if (!m_bus.isConnected()) {
        // Without a bus there is no call whose watcher would ever finish;
        // answer on the next turn like a call would.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                const QDBusMessage reply
                    = QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                        QStringLiteral("Not connected to the system bus"));
                take(generation, statusForReply(reply), serviceMissingFrom(reply));
            },
            Qt::QueuedConnection);
        return;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetClient"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusMessage reply = finished->reply();
        take(generation, statusForReply(reply), serviceMissingFrom(reply));
    });
}

void GeoClueLocationBackend::take(quint64 generation, AuthorizationStatus answer, bool serviceMissing)
{
    // If answer 3 comes after answer 4, it is dropped. A time-out moves m_lastTaken on as well, so
    // older answers cannot slip in behind it.
    if (generation < m_lastTaken)
        return;
    m_lastTaken = generation;
    // A call that timed out tells nothing new; keep the last answer.
    if (answer != AuthorizationStatus::notDetermined) {
        m_status = answer;
        m_serviceMissing = serviceMissing;
    }
    // Emitted even when the status is unchanged, so listeners learn that the question has ended.
    Q_EMIT statusUpdated();
}

AuthorizationStatus GeoClueLocationBackend::statusForReply(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage) {
        const QList<QVariant> arguments = reply.arguments();
        if (!arguments.isEmpty() && arguments.first().canConvert<QDBusObjectPath>()
            && !arguments.first().value<QDBusObjectPath>().path().isEmpty())
            return AuthorizationStatus::granted;
        return AuthorizationStatus::restricted;
    }
    if (reply.type() != QDBusMessage::ErrorMessage)
        return AuthorizationStatus::notDetermined;
    const QString error = reply.errorName();
    // The only error that maps to denied, and so the only one that keeps finishLocating() from
    // arming a retry.
    if (error == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        return AuthorizationStatus::denied;
    if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || error == QLatin1String("org.freedesktop.DBus.Error.Timeout")
        || error == QLatin1String("org.freedesktop.DBus.Error.TimedOut"))
        return AuthorizationStatus::notDetermined;
    return AuthorizationStatus::restricted;
}

bool GeoClueLocationBackend::serviceMissingFrom(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    const QString error = reply.errorName();
    // Disconnected is also the error name ask() makes up when there is no bus, so both cases are
    // reported as a missing service.
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || error == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}
