/*
 * Runs GeoClueLocationBackend against fake location services on a private bus: how a reply maps to
 * a status, how access is asked for, and how location requests time out and are retried.
 * FakeGeoClueManager answers only GetClient, which is enough for the access tests, while
 * FakeGeoClue hands out a scripted client per call and publishes one fixed position. The
 * GeoClueRetries fixture holds the connections, the backend and the counts of fixes and failures.
 * Fakes and backend share the test's thread, so a test has to let events run, mostly through
 * waitUntil, before it looks at a result. A retry test sets the service and the delays before it
 * calls requestLocation().
 */
#include "Platform/Linux/GeoClueLocationBackend.h"
#include "Platform/WakeNotifier.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>

using S = AuthorizationStatus;

namespace {

// Never sent: the reply cases need a call to build their replies and errors from.
QDBusMessage callToManager()
{
    return QDBusMessage::createMethodCall(GeoClueLocationBackend::service, GeoClueLocationBackend::managerPath,
        GeoClueLocationBackend::managerInterface, QStringLiteral("GetClient"));
}

// The location service's Manager as far as the backend uses it.
class FakeGeoClueManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Manager")
public:
    bool refuse = false;
    // Goes up before the refusal check, so refused calls count too; ARefusalIsNotRetried depends
    // on that.
    int calls = 0;

public Q_SLOTS:
    QDBusObjectPath GetClient()
    {
        ++calls;
        if (refuse) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                QStringLiteral("'kivo' disallowed, no agent for UID 1000"));
            // The error above is already the reply; this value only satisfies the return type.
            return QDBusObjectPath();
        }
        // No object is exported at this path. Access counts as granted from the path alone, so the
        // access tests need no client behind it.
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/GeoClue2/Client/1"));
    }
};

// One client of the fake service; how it answers Start is set per client.
class FakeGeoClueClient : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Client")
    Q_PROPERTY(QString DesktopId READ desktopId WRITE setDesktopId)
    Q_PROPERTY(uint RequestedAccuracyLevel READ accuracy WRITE setAccuracy)
public:
    enum class Answer {
        none, // started, but no position ever comes
        late, // the position comes after lateMs
        fail, // Start fails
        fix, // the position comes at once
    };
    // lateMs matters only for Answer::late; the other answers ignore it.
    FakeGeoClueClient(Answer answer, int lateMs)
        : m_answer(answer)
        , m_lateMs(lateMs)
    {
    }
    // The backend writes these two properties over the bus, and the first retry test reads them
    // back to see what was asked for.
    QString desktopId() const { return m_desktopId; }
    void setDesktopId(const QString& id) { m_desktopId = id; }
    uint accuracy() const { return m_accuracy; }
    void setAccuracy(uint level) { m_accuracy = level; }
    // Set before the answer is chosen, so a client whose Start failed also counts as started and
    // needs a Stop before nothingTracking() holds.
    bool started = false;
    bool stopped = false;

public Q_SLOTS:
    void Start()
    {
        started = true;
        if (m_answer == Answer::fail) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("no sources"));
            return;
        }
        if (m_answer == Answer::none)
            return;
        // Even an immediate fix goes through the timer: with 0 ms the signal leaves only after
        // Start has returned, as a real position follows the call. The client is the timer's
        // context, so a client destroyed early sends nothing.
        QTimer::singleShot(m_answer == Answer::late ? m_lateMs : 0, this, [this] {
            // The new path is where FakeGeoClue exports its location, so the backend can read the
            // coordinates there. The old path "/" stands for no earlier position.
            Q_EMIT LocationUpdated(QDBusObjectPath(QStringLiteral("/")),
                QDBusObjectPath(QStringLiteral("/org/freedesktop/GeoClue2/Location/1")));
        });
    }
    // Only recorded. A late position already on its timer is still sent after this, which the
    // late-answer test needs.
    void Stop() { stopped = true; }

Q_SIGNALS:
    void LocationUpdated(const QDBusObjectPath& oldPath, const QDBusObjectPath& newPath);

private:
    Answer m_answer;
    int m_lateMs;
    QString m_desktopId;
    uint m_accuracy = 0;
};

// One object serves the fixes of all clients; the late-answer test compares against this latitude.
class FakeGeoClueLocation : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Location")
    Q_PROPERTY(double Latitude READ latitude)
    Q_PROPERTY(double Longitude READ longitude)
public:
    double latitude() const { return 52.52; }
    double longitude() const { return 13.40; }
};

// The location service with a client per GetClient call, each answering as
// the script says (the last entry for every later client).
class FakeGeoClue : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Manager")
public:
    // The script must have at least one entry, since GetClient falls back to the last one. The
    // location and the manager are exported before the name is claimed, so a caller that finds the
    // service also finds its objects.
    FakeGeoClue(QDBusConnection bus, QList<FakeGeoClueClient::Answer> script, int lateMs = 0)
        : m_bus(bus)
        , m_script(std::move(script))
        , m_lateMs(lateMs)
    {
        m_bus.registerObject(
            QStringLiteral("/org/freedesktop/GeoClue2/Location/1"), &m_location, QDBusConnection::ExportAllProperties);
        m_bus.registerObject(GeoClueLocationBackend::managerPath, this, QDBusConnection::ExportAllSlots);
        m_bus.registerService(GeoClueLocationBackend::service);
    }
    // Clients stay here after the backend gives them up, so a test can still inspect them. The bus
    // keeps plain pointers to them, and unique_ptr keeps each address the same when the vector
    // grows.
    std::vector<std::unique_ptr<FakeGeoClueClient>> clients;

    // Every client that was started has been stopped again.
    bool nothingTracking() const
    {
        // Also true with no clients at all, so a test that relies on it has to check the number of
        // clients as well.
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return !c->started || c->stopped; });
    }

public Q_SLOTS:
    QDBusObjectPath GetClient()
    {
        // The number of clients so far picks the entry, held at the last one. With {late, fix},
        // the first call gets entry 0, the second entry 1, and a third would get min(2, 1) = 1, a
        // fix again.
        const auto answer = m_script[std::min<qsizetype>(qsizetype(clients.size()), m_script.size() - 1)];
        clients.push_back(std::make_unique<FakeGeoClueClient>(answer, m_lateMs));
        // The size after the push, so paths count from 1: clients[0] is Client/1.
        const QString path = QStringLiteral("/org/freedesktop/GeoClue2/Client/%1").arg(clients.size());
        // Each export is used: the slots for Start and Stop, the signal for the position, the
        // properties for the desktop id and the accuracy.
        m_bus.registerObject(path, clients.back().get(),
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties);
        return QDBusObjectPath(path);
    }

private:
    // A copy of a QDBusConnection refers to the same connection, so what is registered here
    // appears on the fixture's serviceSide.
    QDBusConnection m_bus;
    QList<FakeGeoClueClient::Answer> m_script;
    int m_lateMs;
    FakeGeoClueLocation m_location;
};

// A backend on a private bus beside the fake service, counting what it reports.
struct GeoClueRetries : ::testing::Test {
    // The order of the members matters. Both connections are made from the bus, so it comes first,
    // and the backend comes after the wake notifier it points to, so it is destroyed before it.
    PrivateBus bus;
    QDBusConnection serviceSide = bus.connect(QStringLiteral("kivo-test-geoclue-retry-service"));
    QDBusConnection clientSide = bus.connect(QStringLiteral("kivo-test-geoclue-retry-client"));
    WakeNotifier wake;
    std::unique_ptr<GeoClueLocationBackend> backend;
    int fixes = 0;
    int failures = 0;

    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running too, so the tests use the backend
        // without checking it for null.
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        backend = std::make_unique<GeoClueLocationBackend>(clientSide, &wake);
        QObject::connect(backend.get(), &LocationProvider::locationsUpdated, [this] { ++fixes; });
        QObject::connect(backend.get(), &LocationProvider::locationFailed, [this] { ++failures; });
    }

    // Plays the network service: claims its name, then sends StateChanged with the given state.
    // Claiming comes first so that a receiver matching on the sender's name accepts the signal; on
    // a second call the connection already owns the name.
    void networkState(uint state)
    {
        serviceSide.registerService(GeoClueLocationBackend::networkService);
        QDBusMessage changed = QDBusMessage::createSignal(GeoClueLocationBackend::networkPath,
            GeoClueLocationBackend::networkService, QStringLiteral("StateChanged"));
        changed << state;
        serviceSide.send(changed);
    }
};

} // namespace

TEST(GeoClueLocationBackend, StatusForReply)
{
    struct Case {
        // More than a label: the loop below finds the two rows that expect a missing service by
        // this text, so renaming "no service" or "no bus" changes what is checked.
        const char* name;
        QDBusMessage reply;
        AuthorizationStatus expected;
    };
    const QDBusMessage call = callToManager();
    // Of the errors, only AccessDenied is a refusal. A missing service, bus or method, or a reply
    // without an object path, gives restricted. A timeout or an invalid message settles nothing
    // and leaves notDetermined.
    const Case cases[] = {
        {"a client path", call.createReply(QVariant::fromValue(QDBusObjectPath("/org/freedesktop/GeoClue2/Client/3"))),
            S::granted},
        {"an answer without a path", call.createReply(), S::restricted},
        {"an answer of another type", call.createReply(QVariant(QStringLiteral("/x"))), S::restricted},
        {"refused", call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QString()),
            S::denied},
        {"no service", call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"), QString()),
            S::restricted},
        {"no bus", call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"), QString()),
            S::restricted},
        {"old service without the method",
            call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QString()),
            S::restricted},
        {"no answer in time", call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NoReply"), QString()),
            S::notDetermined},
        {"not a reply at all", QDBusMessage(), S::notDetermined},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeoClueLocationBackend::statusForReply(c.reply), c.expected) << c.name;
        // Only a service the bus cannot start, or no bus, is missing: a
        // refusal or an old service is there to ask.
        const bool missing = std::string_view(c.name) == "no service" || std::string_view(c.name) == "no bus";
        EXPECT_EQ(GeoClueLocationBackend::serviceMissingFrom(c.reply), missing) << c.name;
    }
}

TEST(GeoClueLocationBackend, WithoutABusAccessIsRestricted)
{
    // No connection was opened under this name, so it is a disconnected one and no daemon is
    // needed for this test.
    GeoClueLocationBackend backend(QDBusConnection(QStringLiteral("kivo-test-no-such-connection")));
    int updates = 0;
    QObject::connect(&backend, &LocationPermissionBackend::statusUpdated, [&] { ++updates; });
    backend.refreshStatus();
    EXPECT_EQ(backend.status(), S::notDetermined) << "the answer never arrives inside the call";
    ASSERT_TRUE(waitUntil([&] { return updates == 1; }));
    EXPECT_EQ(backend.status(), S::restricted);
    EXPECT_TRUE(backend.serviceMissing());
}

TEST(GeoClueLocationBackend, AsksTheServiceOnTheBus)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";

    QDBusConnection serviceSide = bus.connect(QStringLiteral("kivo-test-geoclue-service"));
    QDBusConnection clientSide = bus.connect(QStringLiteral("kivo-test-geoclue-client"));
    ASSERT_TRUE(serviceSide.isConnected());
    ASSERT_TRUE(clientSide.isConnected());

    // One backend lives through all three stages, and the update count has to rise by exactly one
    // for each question: nobody there, granted, refused.
    GeoClueLocationBackend backend(clientSide);
    int updates = 0;
    QObject::connect(&backend, &LocationPermissionBackend::statusUpdated, [&] { ++updates; });

    backend.refreshStatus();
    ASSERT_TRUE(waitUntil([&] { return updates == 1; }));
    EXPECT_EQ(backend.status(), S::restricted) << "nobody owns the service name yet";

    FakeGeoClueManager manager;
    ASSERT_TRUE(
        serviceSide.registerObject(GeoClueLocationBackend::managerPath, &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerService(GeoClueLocationBackend::service));

    backend.requestWhenInUseAuthorization();
    ASSERT_TRUE(waitUntil([&] { return updates == 2; }));
    EXPECT_EQ(backend.status(), S::granted);

    manager.refuse = true;
    backend.refreshStatus();
    ASSERT_TRUE(waitUntil([&] { return updates == 3; }));
    EXPECT_EQ(backend.status(), S::denied);
    // The grant and the refusal. The first question was asked before this object was on the bus,
    // so it is not counted.
    EXPECT_EQ(manager.calls, 2);
}

using Answer = FakeGeoClueClient::Answer;

TEST_F(GeoClueRetries, ARequestThatGetsNoAnswerIsTriedAgainAndLeavesNothingTracking)
{
    // The single entry serves every client, so no request gets a position and each one can end
    // only by the timeout.
    FakeGeoClue service(serviceSide, {Answer::none});
    backend->setFixTimeout(std::chrono::milliseconds(100));
    backend->setRetryDelays(std::chrono::milliseconds(50), std::chrono::milliseconds(200));
    backend->requestLocation();
    ASSERT_TRUE(waitUntil([&] { return failures >= 3; }));
    EXPECT_GE(service.clients.size(), 3u);
    EXPECT_EQ(fixes, 0);
    EXPECT_TRUE(backend->retryPending());
    // Retries go on meanwhile, so a new client may be tracking at any moment, and a Stop takes
    // time to cross the bus. Waiting finds a moment when all are stopped, where a single check
    // could miss it.
    ASSERT_TRUE(waitUntil([&] { return service.nothingTracking(); }));
    EXPECT_EQ(service.clients.front()->desktopId(), QString("kivo"));
    EXPECT_EQ(service.clients.front()->accuracy(), GeoClueLocationBackend::cityAccuracy);
}

TEST_F(GeoClueRetries, ALateAnswerFailsThatRequestAndTheRetryTakesTheFix)
{
    // The first client answers 400 ms after Start, past the 150 ms timeout. The retry follows 50
    // ms later and its client answers at once, so the fix is in at roughly 200 ms, while the first
    // client's position is still to come.
    FakeGeoClue service(serviceSide, {Answer::late, Answer::fix}, 400);
    backend->setFixTimeout(std::chrono::milliseconds(150));
    backend->setRetryDelays(std::chrono::milliseconds(50), std::chrono::milliseconds(50));
    QList<GeoCoordinate> taken;
    QObject::connect(backend.get(), &LocationProvider::locationsUpdated,
        [&](const QList<GeoCoordinate>& locations) { taken += locations; });
    backend->requestLocation();
    ASSERT_TRUE(waitUntil([&] { return fixes == 1; }));
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(taken.size(), 1);
    EXPECT_DOUBLE_EQ(taken[0].latitude, 52.52);
    EXPECT_FALSE(backend->retryPending()) << "a fix ends the retrying";
    // The first client's late position, sent after it was given up, is
    // not taken a second time, and nothing asks again.
    waitUntil([] { return false; }, 600);
    EXPECT_EQ(fixes, 1);
    // One client for the request and one for its retry; a third would mean the late position set
    // off another request.
    EXPECT_EQ(service.clients.size(), 2u);
    EXPECT_TRUE(service.nothingTracking());
}

TEST_F(GeoClueRetries, AFailedStartIsTriedAgainUntilItSucceeds)
{
    // Two errors from Start and then a position, hence two failures, one fix and three clients.
    FakeGeoClue service(serviceSide, {Answer::fail, Answer::fail, Answer::fix});
    backend->setRetryDelays(std::chrono::milliseconds(20), std::chrono::milliseconds(40));
    backend->requestLocation();
    ASSERT_TRUE(waitUntil([&] { return fixes == 1; }));
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(service.clients.size(), 3u);
    EXPECT_FALSE(backend->retryPending());
}

TEST_F(GeoClueRetries, WakeAndTheNetworkComingUpBringTheRetryForward)
{
    // Two rounds of a failure and then a fix: clients 1 and 2 belong to the wake, clients 3 and 4
    // to the network.
    FakeGeoClue service(serviceSide, {Answer::fail, Answer::fix, Answer::fail, Answer::fix});
    // Far off: only wake or the network can bring these retries.
    backend->setRetryDelays(std::chrono::hours(1), std::chrono::hours(1));

    Q_EMIT wake.didWake();
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.clients.empty()) << "a wake without a failed request asks nothing";

    backend->requestLocation();
    // The wake has to come after the failure has left a retry waiting; as checked above, a wake
    // with nothing waiting does nothing.
    ASSERT_TRUE(waitUntil([&] { return backend->retryPending(); }));
    Q_EMIT wake.didWake();
    ASSERT_TRUE(waitUntil([&] { return fixes == 1; }));
    EXPECT_EQ(service.clients.size(), 2u);

    backend->requestLocation();
    ASSERT_TRUE(waitUntil([&] { return backend->retryPending(); }));
    networkState(20); // disconnected: nothing to gain yet
    // The condition never holds, so this only lets events run for a while. A retry set off by the
    // disconnected state would show up as a fourth client.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(service.clients.size(), 3u);
    networkState(GeoClueLocationBackend::networkConnectedGlobal);
    ASSERT_TRUE(waitUntil([&] { return fixes == 2; }));
    EXPECT_EQ(service.clients.size(), 4u);
    EXPECT_EQ(failures, 2);
}

TEST_F(GeoClueRetries, ARefusalIsNotRetried)
{
    // This fake rather than FakeGeoClue, since it can refuse GetClient and counts the calls.
    FakeGeoClueManager manager;
    manager.refuse = true;
    ASSERT_TRUE(
        serviceSide.registerObject(GeoClueLocationBackend::managerPath, &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerService(GeoClueLocationBackend::service));
    backend->requestLocation();
    ASSERT_TRUE(waitUntil([&] { return failures == 1; }));
    EXPECT_EQ(backend->status(), S::denied);
    EXPECT_FALSE(backend->retryPending());
    Q_EMIT wake.didWake();
    QCoreApplication::processEvents();
    // Neither the refusal nor the wake after it led to a second GetClient.
    EXPECT_EQ(manager.calls, 1);
}

#include "GeoClueLocationBackendTest.moc"
