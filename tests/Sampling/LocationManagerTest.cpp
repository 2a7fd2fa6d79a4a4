/*
 * Tests LocationManager together with the real GeoClueLocationBackend against a fake location
 * service on a private D-Bus. The backend asks FakeManager for a client, writes its name and
 * accuracy to FakeClient, starts it, waits for LocationUpdated and reads the position from
 * FakeLocation. The manager passes that position to its hook and then has ReverseGeocoder name the
 * place. Calls and answers travel over the bus, so the tests run the event loop through
 * waitUntil() before they check a result. Fields of the fakes, such as refuse and silent, choose
 * how the service behaves.
 */
#include "Sampling/LocationManager.h"
#include "Platform/Linux/GeoClueLocationBackend.h"
#include "Sampling/ReverseGeocoder.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// These paths tie the fakes together: GetClient() returns the first and LocationUpdated carries
// the second, so SetUp has to register the objects under exactly these names.
const QString clientPath = QStringLiteral("/org/freedesktop/GeoClue2/Client/1");
const QString locationPath = QStringLiteral("/org/freedesktop/GeoClue2/Location/1");

// The class info gives the D-Bus interface name the backend calls; without it Qt would make one up
// from the class name. QDBusContext lets a slot answer its caller with an error.
class FakeManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Manager")
public:
    bool refuse = false;

public Q_SLOTS:
    QDBusObjectPath GetClient()
    {
        if (refuse) {
            // The error takes the place of the normal reply, so the empty path returned below is
            // never sent.
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("no agent"));
            return QDBusObjectPath();
        }
        return QDBusObjectPath(clientPath);
    }
};

// The position the client reports.
class FakeLocation : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Location")
    Q_PROPERTY(double Latitude READ latitude)
    Q_PROPERTY(double Longitude READ longitude)
    Q_PROPERTY(double Accuracy READ accuracy)
public:
    // A position that the fixture table names Berlin. The getters read the fields at each request,
    // so a test can move the position between two fixes.
    double lat = 52.5200081;
    double lon = 13.4049541;
    double latitude() const { return lat; }
    double longitude() const { return lon; }
    double accuracy() const { return 15000; }
};

// A client that reports one position shortly after it is started, provided
// the app named itself and asked for an accuracy first.
class FakeClient : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Client")
    Q_PROPERTY(QString DesktopId READ desktopId WRITE setDesktopId)
    Q_PROPERTY(uint RequestedAccuracyLevel READ accuracyLevel WRITE setAccuracyLevel)
public:
    QString id;
    uint level = 0;
    int starts = 0;
    int stops = 0;
    // Start() is still counted but no position follows, so the request can end only through its
    // timeout.
    bool silent = false;
    // The accuracy and name the client had when it was started.
    uint levelAtStart = 0;
    QString idAtStart;

    QString desktopId() const { return id; }
    void setDesktopId(const QString& value) { id = value; }
    uint accuracyLevel() const { return level; }
    void setAccuracyLevel(uint value) { level = value; }

public Q_SLOTS:
    // Reports a position whatever name and accuracy are set; the copies taken here let a test
    // check that both were written before the start. The signal is delayed so that the reply to
    // Start() leaves first. The old path "/" stands for no earlier location.
    void Start()
    {
        ++starts;
        levelAtStart = level;
        idAtStart = id;
        if (!silent) {
            QTimer::singleShot(10, this, [this] {
                Q_EMIT LocationUpdated(QDBusObjectPath(QStringLiteral("/")), QDBusObjectPath(locationPath));
            });
        }
    }
    void Stop() { ++stops; }

Q_SIGNALS:
    void LocationUpdated(const QDBusObjectPath& oldPath, const QDBusObjectPath& newPath);
};

// The environment has to name the source directory. If the variable is unset, the path starts at
// /tests and the place table is not found there.
QString fixturePath()
{
    return qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/weather/Locations.xml");
}

// The bus is declared first and so destroyed last, after the fakes and the backend that use it.
// Each test makes its LocationManager as a local, which ends before any of these members.
struct LocationManagerTest : ::testing::Test {
    PrivateBus bus;
    FakeManager fakeManager;
    FakeClient client;
    FakeLocation location;
    // A connection that is not open; SetUp replaces it once the private bus is known to run.
    QDBusConnection serviceSide = QDBusConnection(QString());
    std::unique_ptr<GeoClueLocationBackend> provider;
    ReverseGeocoder geocoder {fixturePath()};

    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        serviceSide = bus.connect(QStringLiteral("kivo-test-geoclue-service"));
        // All three are needed: slots for GetClient, Start and Stop, signals for LocationUpdated,
        // and properties for the name, the accuracy and the coordinates.
        const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
            | QDBusConnection::ExportAllProperties;
        ASSERT_TRUE(serviceSide.registerObject(GeoClueLocationBackend::managerPath, &fakeManager, all));
        ASSERT_TRUE(serviceSide.registerObject(clientPath, &client, all));
        ASSERT_TRUE(serviceSide.registerObject(locationPath, &location, all));
        // The name is taken last, so whoever finds the service also finds its objects.
        ASSERT_TRUE(serviceSide.registerService(GeoClueLocationBackend::service));
        // The backend gets a connection of its own, as a separate program would have.
        provider = std::make_unique<GeoClueLocationBackend>(bus.connect(QStringLiteral("kivo-test-geoclue-client")));
    }
};

} // namespace

TEST_F(LocationManagerTest, AGrantBringsOneFixAtCityAccuracyAndAPlaceName)
{
    // Creating the manager already starts a request, so no test asks for the first fix. The answer
    // needs the event loop, which does not run before waitUntil(), so the hook set below is in
    // time.
    LocationManager manager(*provider, geocoder);
    QList<GeoCoordinate> hooked;
    // Starts with a value, so that finding it empty later proves the hook ran and saw no name.
    std::optional<QString> nameAtHook = QStringLiteral("unset");
    manager.setOnUpdate([&](const GeoCoordinate& c) {
        hooked << c;
        nameAtHook = manager.placeName();
    });

    ASSERT_TRUE(waitUntil([&] { return manager.placeName().has_value(); }));
    EXPECT_EQ(manager.authorizationStatus(), AuthorizationStatus::granted);
    ASSERT_TRUE(manager.coordinate());
    EXPECT_DOUBLE_EQ(manager.coordinate()->latitude, 52.5200081);
    EXPECT_EQ(hooked.size(), 1);
    EXPECT_FALSE(nameAtHook) << "the hook runs before the place is named";
    EXPECT_EQ(manager.placeName(), QStringLiteral("Berlin"));

    EXPECT_EQ(client.idAtStart, QStringLiteral("kivo"));
    EXPECT_EQ(client.levelAtStart, GeoClueLocationBackend::cityAccuracy);
    // Stop() is a call of its own over the bus and may arrive after the place has been named.
    ASSERT_TRUE(waitUntil([&] { return client.stops == 1; }));
    EXPECT_EQ(client.starts, 1) << "one fix, no tracking, and no request loop";

    // Asking again takes a new fix.
    location.lat = -33.87;
    location.lon = 151.21;
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return manager.placeName() == QStringLiteral("Sydney"); }));
    EXPECT_EQ(hooked.size(), 2);
    EXPECT_EQ(client.starts, 2);
}

TEST_F(LocationManagerTest, RefusalAndSilenceKeepTheLastValues)
{
    fakeManager.refuse = true;
    LocationManager manager(*provider, geocoder);
    ASSERT_TRUE(waitUntil([&] { return manager.authorizationStatus() == AuthorizationStatus::denied; }));
    // Gives anything still queued after the refusal a chance to run, so the checks below would
    // notice a late start or position.
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager.coordinate());
    EXPECT_EQ(client.starts, 0);

    int failures = 0;
    // Connected after the refusal, so only the timeout of the second request is counted.
    QObject::connect(provider.get(), &LocationProvider::locationFailed, [&] { ++failures; });
    fakeManager.refuse = false;
    client.silent = true;
    provider->setFixTimeout(300ms);
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return failures == 1; }));
    EXPECT_FALSE(manager.coordinate());
    EXPECT_TRUE(waitUntil([&] { return client.stops == 1; })) << "a request given up stops the client";
}

TEST_F(LocationManagerTest, TheTimeZonesCityStandsInUntilTheServiceAnswers)
{
    // No location service at first (refused, as where no agent runs).
    fakeManager.refuse = true;
    LocationManager manager(*provider, geocoder);
    int moves = 0;
    QObject::connect(&manager, &LocationManager::coordinateChanged, [&moves] { ++moves; });
    // The fallback takes effect at once and is announced like any other move, without waiting for
    // the service.
    manager.setFallback(GeoCoordinate {-33.8667, 151.2167}, QStringLiteral("Sydney"));
    EXPECT_EQ(moves, 1);
    ASSERT_TRUE(waitUntil([&] { return manager.authorizationStatus() == AuthorizationStatus::denied; }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(manager.coordinate());
    EXPECT_DOUBLE_EQ(manager.coordinate()->latitude, -33.8667);
    EXPECT_EQ(manager.placeName(), QStringLiteral("Sydney"));
    EXPECT_FALSE(manager.hasFix());

    // The service answers later: its fix takes over, and stays when the
    // fallback is set again.
    fakeManager.refuse = false;
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return manager.placeName() == QStringLiteral("Berlin"); }));
    EXPECT_TRUE(manager.hasFix());
    EXPECT_DOUBLE_EQ(manager.coordinate()->latitude, 52.5200081);
    const int before = moves;
    manager.setFallback(GeoCoordinate {35.68, 139.69}, QStringLiteral("Tokyo"));
    // With a fix in place a new fallback changes nothing visible, so no move is announced either.
    EXPECT_EQ(moves, before);
    EXPECT_DOUBLE_EQ(manager.coordinate()->latitude, 52.5200081);
}

TEST_F(LocationManagerTest, ATypedCityStandsInForTheTimeZonesUntilAFix)
{
    fakeManager.refuse = true;
    LocationManager manager(*provider, geocoder);
    manager.setFallback(GeoCoordinate {-33.8667, 151.2167}, QStringLiteral("Sydney"));
    // Turns the callback of chooseCity() into a plain return value by running the event loop until
    // it has been called.
    const auto choose = [&](const QString& typed) {
        std::optional<bool> found;
        manager.chooseCity(typed, [&found](bool ok) { found = ok; });
        EXPECT_TRUE(waitUntil([&] { return found.has_value(); }));
        return found.value_or(false);
    };
    // Typed in lower case, but shown with the spelling of the place table.
    EXPECT_TRUE(choose(QStringLiteral("munich")));
    EXPECT_EQ(manager.placeName(), QStringLiteral("Munich"));
    ASSERT_TRUE(manager.coordinate());
    EXPECT_GT(manager.coordinate()->latitude, 48) << "Munich, not Sydney";
    EXPECT_FALSE(choose(QStringLiteral("Atlantis"))) << "an unknown city is refused";
    EXPECT_EQ(manager.placeName(), QStringLiteral("Munich")) << "and changes nothing";
    // The time zone's city changing meanwhile does not push the typed one out.
    manager.setFallback(GeoCoordinate {35.68, 139.69}, QStringLiteral("Tokyo"));
    EXPECT_EQ(manager.placeName(), QStringLiteral("Munich"));
    // An empty entry removes the typed city. Tokyo and not Sydney comes back, so a fallback set
    // while a typed city was showing is remembered all the same.
    EXPECT_TRUE(choose(QString()));
    EXPECT_EQ(manager.placeName(), QStringLiteral("Tokyo")) << "cleared: the time zone's city again";

    // Typed again so that the fix below has to win over a chosen city and not merely over the
    // fallback.
    EXPECT_TRUE(choose(QStringLiteral("Munich")));
    fakeManager.refuse = false;
    manager.requestLocation();
    ASSERT_TRUE(waitUntil([&] { return manager.placeName() == QStringLiteral("Berlin"); })) << "a fix takes over";
    EXPECT_TRUE(manager.hasFix());
}

#include "LocationManagerTest.moc"
