#pragma once

#include "Platform/CalendarPermissionBackend.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class Defaults;
class DesktopSources;

// Calendars and reminders are iCalendar files the user keeps on disk, so
// "access" means at least one calendar source can be read. The sources are
//  - the paths listed under the user-defaults key "zelt.calendar.sources"
//    (an array of absolute paths of .ics files or of folders holding them,
//    such as a vdir collection; other entries are ignored), and
//  - the desktop's local calendar folders where they exist: the Evolution
//    data folder (calendar/ for events, tasks/ for reminders) and ~/.calendars.
// A calendar or task list of the desktop's data service (DesktopSources),
// when one is given, is a readable source too.
// A source is readable when a file in it exists and can be opened. A folder
// is searched two levels deep (collection/item.ics) for files ending in .ics.
//
// Nothing configured or found: notDetermined (adding a source may help);
// files found but none of them can be opened: denied; one opens: granted.
// Nothing here prompts: a request re-checks and reports the result.
//
// A calendar folder may hold very many files, so the search never runs on
// the caller's (GUI) thread: status() starts it on a thread of its own and
// waits for it at most a short while; a search that takes longer answers
// the next call, and until then the last verdict stands. Nor does the caller
// wait for a desktop data service that has not listed its sources yet (it
// takes a second or more at log-in, which would hold up the desktop's
// first frame): files that can be read answer at once, the list later.
class CalendarFilesPermissionBackend : public CalendarPermissionBackend
{
public:
    static inline const QString sourcesKey = QStringLiteral("zelt.calendar.sources");

    // Runs one search job away from the caller; the default starts a thread.
    using Runner = std::function<void(std::function<void()> job)>;
    static constexpr std::chrono::milliseconds defaultAnswerWithin {200};

    // homeFolder and dataHome default to the user's ($HOME, $XDG_DATA_HOME);
    // desktop, when given, outlives the backend.
    explicit CalendarFilesPermissionBackend(Defaults& defaults, const QString& homeFolder = QString(),
        const QString& dataHome = QString(), Runner runner = {},
        std::chrono::milliseconds answerWithin = defaultAnswerWithin, DesktopSources* desktop = nullptr);
    ~CalendarFilesPermissionBackend() override;

    AuthorizationStatus status(Entity entity) override;
    void requestAccess(Entity entity, std::function<void(bool granted)> completion) override;

    // Every source looked at for entity, configured ones first.
    QStringList sources(Entity entity) const;
    // The verdict over a list of files and folders, as described above,
    // found on the calling thread. Folders are read as a stream, and at most
    // a few thousand entries are looked at.
    static AuthorizationStatus statusOfSources(const QStringList& paths);

private:
    struct Searches;

    Defaults& m_defaults;
    QString m_homeFolder;
    QString m_dataHome;
    Runner m_runner;
    std::chrono::milliseconds m_answerWithin;
    DesktopSources* m_desktop;
    std::shared_ptr<Searches> m_searches;
};
