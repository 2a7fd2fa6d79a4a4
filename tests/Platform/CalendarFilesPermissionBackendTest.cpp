/*
 * These tests check how calendar files on disk turn into an authorization status of granted,
 * denied or notDetermined, separately for events and reminders. The fixture lays out files in a
 * temporary folder, points the backend at them through the defaults or the desktop's usual
 * folders, and then asks for a status. The last two tests build their own backend with a custom
 * runner, so that they control when and on which thread a search runs. There the order of calls
 * matters: a search has to be run or joined before the next status call can show its verdict.
 */
#include "Platform/CalendarFilesPermissionBackend.h"

#include "Platform/Defaults.h"
#include "support/FakeDesktopSources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>

using Entity = CalendarPermissionBackend::Entity;
using S = AuthorizationStatus;

namespace {

// A private home and data folder with helpers to lay out calendar files.
class CalendarFiles : public ::testing::Test
{
public:
    // The backend is built before the two folders exist; they are made here, ahead of the first
    // status call in a test body.
    CalendarFiles()
        : backend(defaults, home.path() + "/home", home.path() + "/data")
    {
        QDir().mkpath(home.path() + "/home");
        QDir().mkpath(home.path() + "/data");
    }

    QString path(const QString& relative) const { return home.path() + "/" + relative; }

    // Makes the parent folders too and returns the absolute path, so a call can stand directly
    // inside a source list.
    QString write(const QString& relative, const QByteArray& content = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n")
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return full;
    }

    // The content goes in first, because the owner loses the read permission only afterwards.
    QString writeUnreadable(const QString& relative)
    {
        const QString full = write(relative);
        QFile::setPermissions(full, QFileDevice::WriteOwner);
        return full;
    }

    // Replaces the whole list, so sources from an earlier call in the same test no longer count.
    void configure(const QJsonArray& sources)
    {
        defaults.setArray(CalendarFilesPermissionBackend::sourcesKey, sources);
    }

    // The superuser (effective user id 0) can read files whatever their permission bits say, so
    // denied could not be provoked there.
    static bool permissionsAreEnforced() { return geteuid() != 0; }

    // Members are initialised in this order, and backend's initialiser uses both home and
    // defaults, so it has to stay last. Destruction runs in reverse, which removes the folder
    // after the backend is gone.
    QTemporaryDir home;
    Defaults defaults {QString()};
    CalendarFilesPermissionBackend backend;
};

} // namespace

TEST_F(CalendarFiles, NothingConfiguredOrFoundIsUndecided)
{
    EXPECT_EQ(backend.status(Entity::events), S::notDetermined);
    EXPECT_EQ(backend.status(Entity::reminders), S::notDetermined);
    QDir().mkpath(path("home/.calendars/work"));
    EXPECT_EQ(backend.status(Entity::events), S::notDetermined) << "an empty collection holds nothing to read";
}

TEST_F(CalendarFiles, ConfiguredSources)
{
    struct Case {
        const char* name;
        // Runs inside the loop, just before the status check, so a case can create files and name
        // them by their absolute paths. Files of earlier cases stay on disk, hence the different
        // top folders.
        std::function<QJsonArray(CalendarFiles&)> sources;
        AuthorizationStatus expected;
    };
    const Case cases[] = {
        {"a readable file", [](CalendarFiles& f) { return QJsonArray {f.write("a/personal.ics")}; }, S::granted},
        {"a file with another suffix named directly",
            [](CalendarFiles& f) { return QJsonArray {f.write("a/export.ical")}; }, S::granted},
        {"a folder of items",
            [](CalendarFiles& f) {
                f.write("b/team/item1.ics");
                return QJsonArray {f.path("b")};
            },
            S::granted},
        {"upper-case suffix in a folder",
            [](CalendarFiles& f) {
                f.write("c/ITEM.ICS");
                return QJsonArray {f.path("c")};
            },
            S::granted},
        {"a folder without calendar files",
            [](CalendarFiles& f) {
                f.write("d/notes.txt");
                return QJsonArray {f.path("d")};
            },
            S::notDetermined},
        {"files deeper than a collection are not searched",
            [](CalendarFiles& f) {
                // The item lies two folders below the source e, whereas b/team/item1.ics above
                // lies one folder below b and is found.
                f.write("e/x/y/item.ics");
                return QJsonArray {f.path("e")};
            },
            S::notDetermined},
        {"a path that does not exist", [](CalendarFiles& f) { return QJsonArray {f.path("missing.ics")}; },
            S::notDetermined},
        {"non-text entries are ignored",
            [](CalendarFiles& f) {
                f.write("f/item.ics");
                // The nested array holds the path of a file that does exist, so notDetermined
                // shows that inner arrays are not unpacked.
                return QJsonArray {42, QJsonValue::Null, QJsonArray {f.path("f/item.ics")}};
            },
            S::notDetermined},
        {"a missing source before a readable one",
            [](CalendarFiles& f) {
                return QJsonArray {f.path("missing"), f.write("g/item.ics")};
            },
            S::granted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.sources(*this));
        EXPECT_EQ(backend.status(Entity::events), c.expected);
        EXPECT_EQ(backend.status(Entity::reminders), c.expected) << "configured sources serve both";
    }
}

TEST_F(CalendarFiles, RelativePathsAreIgnored)
{
    // Relative to the working folder of the moment they would name different
    // files from one check to the next.
    write("rel/item.ics");
    const QString before = QDir::currentPath();
    // With this working folder both relative names would resolve to real content, so only their
    // being relative can explain the result.
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    configure(QJsonArray {"rel/item.ics", "rel"});
    const AuthorizationStatus status = backend.status(Entity::events);
    // The working folder is process-wide and home is deleted after the test, so it is put back
    // before the result is checked.
    QDir::setCurrent(before);
    EXPECT_EQ(status, S::notDetermined);
}

TEST_F(CalendarFiles, KeyOfAnotherTypeIsIgnored)
{
    // The string names a readable file; stored as an array entry, the same path would give
    // granted.
    defaults.setString(CalendarFilesPermissionBackend::sourcesKey, write("s/item.ics"));
    EXPECT_EQ(backend.status(Entity::events), S::notDetermined);
}

TEST_F(CalendarFiles, UnreadableFilesAreRefusedAccess)
{
    if (!permissionsAreEnforced())
        GTEST_SKIP() << "file permissions do not bind this user";
    configure(QJsonArray {writeUnreadable("locked/item.ics")});
    EXPECT_EQ(backend.status(Entity::events), S::denied);

    configure(QJsonArray {path("locked")});
    EXPECT_EQ(backend.status(Entity::events), S::denied) << "the same file found in a folder";

    configure(QJsonArray {path("locked"), write("open/item.ics")});
    EXPECT_EQ(backend.status(Entity::events), S::granted) << "one readable source is enough";

    QDir().mkpath(path("closed/sub"));
    write("closed/sub/item.ics");
    // Comes after the item is written, since a folder without execute permission cannot be entered
    // to create files.
    QFile::setPermissions(path("closed"), QFileDevice::WriteOwner);
    configure(QJsonArray {path("closed")});
    EXPECT_EQ(backend.status(Entity::events), S::denied) << "a folder that cannot be listed";
    // Gives the permissions back so that the temporary folder can be cleared out at the end.
    QFile::setPermissions(path("closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(CalendarFiles, DesktopFoldersServeTheirOwnKind)
{
    struct Case {
        const char* file;
        AuthorizationStatus events;
        AuthorizationStatus reminders;
    };
    const Case cases[] = {
        {"data/evolution/calendar/system/calendar.ics", S::granted, S::notDetermined},
        {"data/evolution/tasks/system/tasks.ics", S::notDetermined, S::granted},
        {"home/.calendars/personal/event.ics", S::granted, S::granted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString full = write(c.file);
        EXPECT_EQ(backend.status(Entity::events), c.events);
        EXPECT_EQ(backend.status(Entity::reminders), c.reminders);
        // Each file is removed before the next case, otherwise the calendar.ics of the first would
        // still grant events in the second.
        QFile::remove(full);
    }
}

TEST_F(CalendarFiles, RequestReportsLaterOnTheEventLoop)
{
    write("home/.calendars/personal/event.ics");
    std::optional<bool> granted;
    backend.requestAccess(Entity::events, [&](bool value) { granted = value; });
    EXPECT_FALSE(granted.has_value()) << "the completion never runs inside the request";
    QCoreApplication::processEvents();
    ASSERT_TRUE(granted.has_value());
    EXPECT_TRUE(*granted);

    QFile::remove(path("home/.calendars/personal/event.ics"));
    // Clears the earlier true, so the check below can only pass on a new reply. With the file gone
    // the status is undecided, which a request reports as false.
    granted.reset();
    backend.requestAccess(Entity::reminders, [&](bool value) { granted = value; });
    QCoreApplication::processEvents();
    ASSERT_TRUE(granted.has_value());
    EXPECT_FALSE(*granted);
}

TEST_F(CalendarFiles, TheSearchNeverRunsOnTheCallersThread)
{
    // A folder of very many files would stall the GUI thread while it is
    // listed. The search is handed to a runner (here one that holds it), and
    // the caller gets the last verdict after a short wait.
    configure({write("big/item.ics")});
    QList<std::function<void()>> held;
    CalendarFilesPermissionBackend slow(
        defaults, path("home"), path("data"), [&held](std::function<void()> job) { held.append(std::move(job)); },
        std::chrono::milliseconds(0));

    EXPECT_EQ(slow.status(Entity::events), S::notDetermined) << "no verdict yet, and none found on this thread";
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(slow.status(Entity::events), S::notDetermined);
    EXPECT_EQ(held.size(), 1) << "a search still running answers the next call too";

    // Runs the held job on another thread and joins it, so its verdict is in place before the next
    // call.
    std::thread(held.takeFirst()).join();
    EXPECT_EQ(slow.status(Entity::events), S::granted) << "the finished search's verdict";
    // The first job was taken out of the list, so this one was added by the call just above, which
    // answered from the finished search without waiting for it.
    ASSERT_EQ(held.size(), 1) << "and every call starts a fresh one";
}

namespace {

// A desktop data service that has not listed its sources yet: a wait for
// the list ends when the test lets the list come (or at its timeout).
class SlowDesktopSources : public FakeDesktopSources
{
public:
    // Returns early once the list is known, and gives up the mutex while waiting so that list()
    // can get in. The count rises under the lock after the wait, whether it ended by the list or
    // by the timeout.
    bool waitForSources(std::chrono::milliseconds timeout) const override
    {
        std::unique_lock<std::mutex> lock(mutex);
        listed.wait_for(lock, timeout, [this] { return known; });
        if (timeout.count() > 0)
            ++waitsEnded;
        return known;
    }
    // Setting the flag under the mutex keeps a waiter from missing the change between its check
    // and its sleep.
    void list()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        known = true;
        listed.notify_all();
    }
    mutable std::mutex mutex;
    mutable std::condition_variable listed;
    // Waits for the list that have ended (a look without waiting is none).
    mutable int waitsEnded = 0;
    bool known = false;
};

} // namespace

TEST_F(CalendarFiles, TheCallerNeverWaitsForTheDesktopsListToCome)
{
    // At log-in the desktop's data service takes a second or more to list
    // its sources; the program's first frame must not wait for it.
    struct Case {
        const char* name;
        bool readableFile;
        S first;
    };
    for (const Case& c :
        {Case {"no calendar files", false, S::notDetermined}, Case {"a readable calendar file", true, S::granted}}) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so the readable file of one cannot affect the other.
        QTemporaryDir folder;
        if (c.readableFile) {
            QDir().mkpath(folder.path() + "/home/.calendars");
            QFile file(folder.path() + "/home/.calendars/a.ics");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        }
        SlowDesktopSources desktop;
        desktop.calendars = {QStringLiteral("eds:calendar/personal")};
        std::thread search;
        // Each job gets a real thread, stored in search. Assigning to a std::thread that is still
        // joinable ends the program, so each search must be joined before the next status call.
        // The one-hour wait means a quick answer cannot come from that limit running out.
        CalendarFilesPermissionBackend waiting(
            defaults, folder.path() + "/home", folder.path() + "/data",
            [&search](std::function<void()> job) { search = std::thread(std::move(job)); }, std::chrono::hours(1),
            &desktop);

        EXPECT_EQ(waiting.status(Entity::events), c.first);
        {
            // The search thread may be changing the count at this moment, so it is read under the
            // same mutex.
            const std::lock_guard<std::mutex> lock(desktop.mutex);
            EXPECT_EQ(desktop.waitsEnded, 0) << "the answer came before the wait for the list ended";
        }
        // Has to precede the join, which would otherwise last until the search's own wait timed
        // out.
        desktop.list();
        search.join();
        EXPECT_EQ(waiting.status(Entity::events), S::granted) << "the listed calendar answers the next call";
        // Joins the search started by the second status call; destroying a joinable thread would
        // end the program.
        search.join();
    }
}
