/*
 * Runs SystemSampling against fake sources and checks what reaches AppState. A test sets up the
 * fakes in SamplingFixture, builds the sampler with make() and then drives it by hand through its
 * tick methods, a change signal or a preference change. The sampler works on the fixture's own
 * objects, so a test can alter a fake between two calls and see the effect in the model. Work that
 * finishes later is awaited by running the event loop.
 */
#include "Sampling/SystemSampling.h"
#include "Catalogue/WidgetKind.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/CalendarSource.h"
#include "Platform/Defaults.h"
#include "Platform/LocationProvider.h"
#include "Sampling/LocationManager.h"
#include "Sampling/ReverseGeocoder.h"
#include "State/AppState.h"
#include "support/FakeCalendarPermissionBackend.h"
#include "support/FakeDeviceBatteries.h"
#include "support/FakeFocusModeSource.h"
#include "support/FakePowerSources.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A location service that never has a fix: no weather, sun or air quality.
class NoFixLocation : public LocationProvider
{
public:
    int requests = 0;
    AuthorizationStatus granted = AuthorizationStatus::denied;
    AuthorizationStatus status() const override { return granted; }
    void refreshStatus() override { }
    void requestWhenInUseAuthorization() override { }
    void requestLocation() override { ++requests; }
};

// Holds the sources a sampler needs. Declaration order matters: the location manager is built from
// the provider and the geocoder, so both stand before it, and the calendar folder stands before
// the source that lists it. The lambdas capture this, so the fixture must stay in place and
// outlive the sampler; the tests ensure that by declaring the sampler after it.
struct SamplingFixture {
    VirtualClock clock {QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    AppState state;
    FakePowerSources power;
    FakeFocusModeSource focus;
    FakeDeviceBatteries devices;
    FakeCalendarPermissionBackend access;
    Defaults defaults {QString()};
    QTemporaryDir calendars;
    CalendarSource calendarSource {[this] { return QStringList {calendars.path()}; }};
    NoFixLocation provider;
    ReverseGeocoder geocoder {QStringLiteral("/nonexistent")};
    LocationManager location {provider, geocoder};
    // Read through the lambda in make() at the time of asking, so a test may change it after the
    // sampler exists.
    QSet<WidgetKind> placed;
    ServiceEndpoints endpoints;

    std::unique_ptr<SystemSampling> make()
    {
        return std::make_unique<SystemSampling>(state,
            SystemSampling::Sources {clock, power, nullptr, focus, devices, calendarSource, access, defaults, location,
                endpoints, [this](WidgetKind kind) { return placed.contains(kind); }});
    }
};

} // namespace

TEST(SystemSampling, TicksCopyEveryMonitorIntoTheModel)
{
    SamplingFixture f;
    f.power.reading = PowerSourceReading {42, true, true, 1800, std::nullopt};
    f.focus.current = FocusState::on;
    auto sampling = f.make();

    // Load and network have a tick of their own; battery, focus, disk and uptime are checked after
    // the slow one. Real machine values can only be tested for being above zero, while the faked
    // ones are compared exactly.
    sampling->sampleLoadAndNetwork();
    EXPECT_GT(f.state.load().memoryTotalBytes, 0u) << "memory comes from this machine's /proc";

    sampling->sampleSlow();
    EXPECT_EQ(f.state.battery().percentage, 42);
    EXPECT_TRUE(f.state.battery().isPluggedIn);
    EXPECT_EQ(f.state.focus(), FocusState::on);
    EXPECT_GT(f.state.disk().totalBytes, 0);
    EXPECT_GT(f.state.uptimeSeconds(), 0);
    EXPECT_FALSE(f.state.weather().has_value()) << "no coordinate, no weather";
}

TEST(SystemSampling, ThePowerServicesLateFirstAnswerShowsWithoutWaitingForATick)
{
    SamplingFixture f;
    f.power.currentAvailability = PowerSources::Availability::unknown;
    auto sampling = f.make();
    sampling->sampleSlow(); // before the service answered: nothing known
    // Remembers the count after the tick, so that a refresh caused by the signal alone would show
    // as a difference.
    const int asked = f.power.refreshes;

    // The answer: this machine has no battery.
    f.power.currentAvailability = PowerSources::Availability::absent;
    // No tick follows this signal, so the model can only have changed through the signal's
    // handler.
    Q_EMIT f.power.changed();
    EXPECT_FALSE(f.state.battery().isPresent);
    EXPECT_EQ(f.power.refreshes, asked) << "a change notice is read, not answered with another question";
}

TEST(SystemSampling, RemindersFollowPlacementAndAccess)
{
    SamplingFixture f;
    // One open task, due at 17:00 on the day the fixture's clock starts at 09:00. The file is
    // closed before any sampling so that its content is on disk when the calendar folder is read.
    QFile tasks(f.calendars.filePath(QStringLiteral("tasks.ics")));
    ASSERT_TRUE(tasks.open(QIODevice::WriteOnly));
    tasks.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                "BEGIN:VTODO\r\nUID:a\r\nSUMMARY:Pay rent\r\nDUE:20260310T170000\r\nEND:VTODO\r\n"
                "END:VCALENDAR\r\n");
    tasks.close();
    auto sampling = f.make();
    int published = 0;
    QObject::connect(&f.state, &AppState::remindersChanged, [&] { ++published; });

    sampling->sampleSlow();
    // Runs what the tick may have queued; without it, a wrongly started read could go unnoticed
    // because its result had not yet been delivered.
    QCoreApplication::processEvents();
    EXPECT_EQ(published, 0) << "not placed: no reminders read";

    f.placed.insert(WidgetKind::reminders);
    f.access.reminders = AuthorizationStatus::denied;
    sampling->sampleSlow();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.access.requests, 0) << "the slow tick never asks for access";
    EXPECT_EQ(published, 0);

    // Unlike the tick, a preference change does ask for access once reminders are placed. The
    // request is awaited because it need not happen inside the call.
    sampling->preferencesChanged();
    ASSERT_TRUE(waitUntil([&] { return f.access.requests == 1; }));

    // With the widget placed and access granted, both conditions hold and an ordinary slow tick is
    // enough to publish.
    f.access.reminders = AuthorizationStatus::granted;
    sampling->sampleSlow();
    ASSERT_TRUE(waitUntil([&] { return published > 0; }));
}

TEST(SystemSampling, MachineFiguresAreShownWhileTheMachineWidgetIsPlaced)
{
    SamplingFixture f;
    auto sampling = f.make();
    // The sampler already exists here, so both answers must come from the current placement and
    // not from a copy taken at creation.
    f.placed = {WidgetKind::clock, WidgetKind::weather};
    EXPECT_FALSE(sampling->showsLoadAndNetwork());
    f.placed.insert(WidgetKind::machine);
    EXPECT_TRUE(sampling->showsLoadAndNetwork());
}
