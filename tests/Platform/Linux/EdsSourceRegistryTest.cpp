#include "Platform/Linux/EdsSourceRegistry.h"

#include "Features/Everyday/BirthdayLoader.h"
#include "Features/Wellbeing/MeetingWatch.h"
#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/CalendarSource.h"
#include "Platform/Defaults.h"
#include "Platform/VCardContactsSource.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// glib names struct members "signals"; Qt's keyword macro must not see them.
#undef signals
#include <libebook/libebook.h>
#include <libecal/libecal.h>

namespace {

const QString kLibexec = QStringLiteral("/usr/libexec/");

// Sets environment variables for the life of the object.
class ScopedEnvironment
{
public:
    void set(const char* name, const QByteArray& value)
    {
        m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

// A real Evolution Data Server (its registry and both factories) on a bus
// of the test's own, over folders of the test's own: the user's calendars
// and contacts are never touched. The environment points this process, and
// the calendar reader it starts, at that bus.
class EvolutionDataServer
{
public:
    static bool installed()
    {
        return QFile::exists(kLibexec + "evolution-source-registry")
            && QFile::exists(kLibexec + "evolution-calendar-factory")
            && QFile::exists(kLibexec + "evolution-addressbook-factory")
            && !QStandardPaths::findExecutable("dbus-daemon").isEmpty();
    }

    EvolutionDataServer()
    {
        // Set before the bus starts, so whatever it starts on demand lives
        // in the test's folders too.
        m_environment.set("HOME", home().toUtf8());
        m_environment.set("XDG_CONFIG_HOME", (home() + "/config").toUtf8());
        m_environment.set("XDG_DATA_HOME", (home() + "/data").toUtf8());
        m_environment.set("XDG_CACHE_HOME", (home() + "/cache").toUtf8());
        m_environment.set("GSETTINGS_BACKEND", "memory");
        m_bus = std::make_unique<PrivateBus>();
        m_environment.set("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    }

    ~EvolutionDataServer()
    {
        for (auto& daemon : m_daemons) {
            daemon->terminate();
            if (!daemon->waitForFinished(3000))
                daemon->kill();
        }
        m_bus.reset();
        // Helpers the bus started on demand leave when it closes, but may
        // still be writing their last files into the home as they go: a
        // single removal then fails on a folder that is filling again.
        m_home.setAutoRemove(false);
        QDir home(m_home.path());
        for (int attempt = 0; attempt < 40 && !home.removeRecursively(); ++attempt)
            QThread::msleep(50);
    }

    QString home() const { return m_home.path(); }

    // The registry first: the factories ask it for their sources as they start.
    bool start()
    {
        if (!m_home.isValid() || !m_bus->isRunning())
            return false;
        QDBusConnection probe = m_bus->connect("probe");
        const auto registered = [&probe](const char* name) {
            return probe.interface()->isServiceRegistered(QString::fromLatin1(name)).value();
        };
        launch("evolution-source-registry");
        if (!waitUntil([&] { return registered("org.gnome.evolution.dataserver.Sources5"); }))
            return false;
        launch("evolution-calendar-factory");
        launch("evolution-addressbook-factory");
        return waitUntil([&] {
            return registered("org.gnome.evolution.dataserver.Calendar8")
                && registered("org.gnome.evolution.dataserver.AddressBook10");
        });
    }

    // Writes through the service, as the desktop's calendar and contacts do.
    static void addEvent(const QByteArray& ics)
    {
        GError* error = nullptr;
        ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
        ASSERT_NE(registry, nullptr) << (error ? error->message : "");
        ESource* source = e_source_registry_ref_builtin_calendar(registry);
        EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, -1, nullptr, &error);
        ASSERT_NE(client, nullptr) << (error ? error->message : "");
        ICalComponent* event = i_cal_component_new_from_string(ics.constData());
        ASSERT_NE(event, nullptr);
        const bool created = e_cal_client_create_object_sync(
            E_CAL_CLIENT(client), event, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
        EXPECT_TRUE(created) << (error ? error->message : "");
        g_clear_error(&error);
        g_object_unref(event);
        g_object_unref(client);
        g_object_unref(source);
        g_object_unref(registry);
    }

    static void addContact(const QByteArray& vcard)
    {
        GError* error = nullptr;
        ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
        ASSERT_NE(registry, nullptr) << (error ? error->message : "");
        ESource* source = e_source_registry_ref_builtin_address_book(registry);
        EClient* client = e_book_client_connect_sync(source, -1, nullptr, &error);
        ASSERT_NE(client, nullptr) << (error ? error->message : "");
        EContact* contact = e_contact_new_from_vcard(vcard.constData());
        const bool added = e_book_client_add_contact_sync(
            E_BOOK_CLIENT(client), contact, E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
        EXPECT_TRUE(added) << (error ? error->message : "");
        g_clear_error(&error);
        g_object_unref(contact);
        g_object_unref(client);
        g_object_unref(source);
        g_object_unref(registry);
    }

private:
    void launch(const char* program)
    {
        auto daemon = std::make_unique<QProcess>();
        daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon->setStandardOutputFile(QProcess::nullDevice());
        daemon->start(kLibexec + program, {});
        daemon->waitForStarted();
        m_daemons.push_back(std::move(daemon));
    }

    QTemporaryDir m_home;
    ScopedEnvironment m_environment;
    std::unique_ptr<PrivateBus> m_bus;
    std::vector<std::unique_ptr<QProcess>> m_daemons;
};

// Runs a case in a process of its own (the test program started again for
// it): glib keeps one session bus connection per process, and the service's
// client libraries hold it past their own end, so once this case's bus is
// gone, later tests of this program would be handed a closed connection.
void inOwnProcess(void (*scenario)(EvolutionDataServer& server))
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                EvolutionDataServer server;
                if (server.start())
                    scenario(server);
                else
                    ADD_FAILURE() << "the data server did not start";
            }
            // The parent shows only what the child wrote to its error output.
            const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
            for (int i = 0; i < result->total_part_count(); ++i) {
                const ::testing::TestPartResult& part = result->GetTestPartResult(i);
                if (part.failed())
                    std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                        part.message());
            }
            std::fflush(nullptr);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

QByteArray utc(const QDateTime& time)
{
    return time.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
}

void eventAndContact(EvolutionDataServer& server)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EvolutionDataServer::addEvent("BEGIN:VEVENT\r\nUID:standup\r\nSUMMARY:Standup\r\nDTSTART:" + utc(now.addSecs(-600))
        + "\r\nDTEND:" + utc(now.addSecs(3000)) + "\r\nEND:VEVENT\r\n");
    const QDate today = now.toLocalTime().date();
    EvolutionDataServer::addContact(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ada\r\nFN:Ada Lovelace\r\nN:Lovelace;Ada;;;\r\nBDAY:1990-"
        + today.toString("MM-dd").toLatin1() + "\r\nPHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray(4096, 'A')
        + "\r\nEND:VCARD\r\n");

    EdsSourceRegistry registry;
    ASSERT_TRUE(registry.waitForSources(std::chrono::seconds(10)));
    EXPECT_TRUE(registry.sources(DesktopSources::Kind::calendar).contains("eds:calendar/system-calendar"));
    EXPECT_TRUE(registry.sources(DesktopSources::Kind::tasks).contains("eds:tasks/system-task-list"));
    EXPECT_TRUE(registry.sources(DesktopSources::Kind::contacts).contains("eds:contacts/system-address-book"));

    // With no calendar file anywhere, the service's calendars give access.
    Defaults defaults;
    CalendarFilesPermissionBackend access(
        defaults, server.home(), server.home() + "/data", {}, std::chrono::seconds(10), &registry);
    EXPECT_EQ(access.status(CalendarPermissionBackend::Entity::events), AuthorizationStatus::granted);
    EXPECT_EQ(access.status(CalendarPermissionBackend::Entity::reminders), AuthorizationStatus::granted);
    CalendarFilesPermissionBackend filesOnly(defaults, server.home(), server.home() + "/nothing");
    EXPECT_NE(filesOnly.status(CalendarPermissionBackend::Entity::events), AuthorizationStatus::granted);

    // The user's sources as the program reads them: the service's own
    // folder (which holds this very event as a file) is read through the
    // service only, so the meeting is there once.
    const std::unique_ptr<CalendarSource> calendars = CalendarSource::createForUser(defaults, &registry);
    std::optional<CalendarFetch> fetch;
    QObject context;
    calendars->fetchEvents(now.addSecs(-3600), now.addSecs(3600), &context, [&fetch](const CalendarFetch& result) {
        if (result.pendingFiles.isEmpty()) // a read's last answer
            fetch = result;
    });
    ASSERT_TRUE(waitUntil([&] { return fetch.has_value(); }, 20000));
    // The service's own birthdays calendar may have taken in the contact
    // added above by now, and then holds its birthday too: only the
    // meeting is counted.
    QList<CalendarOccurrence> standups;
    for (const CalendarOccurrence& event : fetch->events) {
        if (event.title == QString("Standup"))
            standups.append(event);
        else
            EXPECT_TRUE(event.allDay && event.title.contains("Ada")) << event.title.toStdString();
    }
    // A copy without the service's colour is its folder read as files.
    QStringList colours;
    for (const CalendarOccurrence& event : standups)
        colours.append(event.calendarColor.isEmpty() ? QString("none") : event.calendarColor);
    ASSERT_EQ(standups.size(), 1) << "calendar colours: " << colours.join(", ").toStdString();
    EXPECT_FALSE(standups[0].calendarColor.isEmpty()) << "the calendar's colour comes from the service";
    EXPECT_TRUE(fetch->invalidFiles.isEmpty() && fetch->unreadableFiles.isEmpty());

    MeetingWatch meetings(*calendars);
    meetings.refresh(now);
    EXPECT_TRUE(waitUntil([&] { return meetings.busy(now); }, 20000));
    EXPECT_FALSE(meetings.busy(now.addSecs(7200)));

    VCardContactsSource contacts(defaults, server.home(), &registry);
    EXPECT_EQ(contacts.status(), AuthorizationStatus::granted);
    const ContactsFetch cards = contacts.read(contacts.sources());
    EXPECT_FALSE(cards.failed());
    ASSERT_EQ(cards.contacts.size(), 1);
    EXPECT_EQ(cards.contacts[0].formattedName, QString("Ada Lovelace"));
    const QList<BirthdayEntry> birthdays = BirthdayLoader::load(cards.contacts, now.toLocalTime(), 30);
    ASSERT_EQ(birthdays.size(), 1);
    EXPECT_EQ(birthdays[0].date.date(), today);

    // A card added in the desktop's contacts is a change, as a new vCard file is.
    int changes = 0;
    QObject::connect(&contacts, &ContactsSource::contactsChanged, [&changes] { ++changes; });
    EvolutionDataServer::addContact(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:grace\r\nFN:Grace Hopper\r\nBDAY:1906-12-09\r\nEND:VCARD\r\n");
    EXPECT_TRUE(waitUntil([&changes] { return changes > 0; }));
    EXPECT_EQ(contacts.read(contacts.sources()).contacts.size(), 2);
}

void sourceThatCannotBeOpened(EvolutionDataServer&)
{
    EdsSourceRegistry registry;
    ASSERT_TRUE(registry.waitForSources(std::chrono::seconds(10)));
    EXPECT_EQ(registry.contactCards("eds:contacts/no-such-book"), std::nullopt);
    EXPECT_EQ(registry.contactCards("eds:calendar/system-calendar"), std::nullopt);
    CalendarSource source([] { return QStringList {"eds:calendar/no-such-calendar"}; });
    std::optional<CalendarFetch> fetch;
    QObject context;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    source.fetchEvents(now, now.addSecs(3600), &context, [&fetch](const CalendarFetch& result) {
        if (result.pendingFiles.isEmpty()) // a read's last answer
            fetch = result;
    });
    ASSERT_TRUE(waitUntil([&] { return fetch.has_value(); }, 20000));
    EXPECT_EQ(fetch->unreadableFiles, QStringList {"eds:calendar/no-such-calendar"});
}

// The program's registry waits to be started (after the desktop's first
// frame): until then it neither loads the client nor asks the service.
void startedWhenTold(EvolutionDataServer&)
{
    EdsSourceRegistry registry(EdsSourceRegistry::Start::later);
    EXPECT_FALSE(registry.waitForSources(std::chrono::milliseconds(1500))) << "not started: no answer";
    EXPECT_TRUE(registry.sources(DesktopSources::Kind::calendar).isEmpty());
    registry.start();
    ASSERT_TRUE(registry.waitForSources(std::chrono::seconds(10)));
    EXPECT_TRUE(registry.sources(DesktopSources::Kind::calendar).contains("eds:calendar/system-calendar"));
    registry.start(); // again: nothing
    EXPECT_TRUE(registry.sources(DesktopSources::Kind::calendar).contains("eds:calendar/system-calendar"));
}

} // namespace

TEST(EdsSourceRegistry, TheProgramsRegistryStartsWhenTold)
{
    if (!EvolutionDataServer::installed())
        GTEST_SKIP() << "no evolution-data-server or dbus-daemon";
    inOwnProcess(startedWhenTold);
}

TEST(EdsSourceRegistry, AnEventAndAContactWrittenThroughTheServiceShowInTheMeetingLineAndBirthdays)
{
    if (!EvolutionDataServer::installed())
        GTEST_SKIP() << "no evolution-data-server or dbus-daemon";
    inOwnProcess(eventAndContact);
}

TEST(EdsSourceRegistry, ASourceTheServiceCannotOpenIsReportedNotSkippedSilently)
{
    if (!EvolutionDataServer::installed())
        GTEST_SKIP() << "no evolution-data-server or dbus-daemon";
    inOwnProcess(sourceThatCannotBeOpened);
}
