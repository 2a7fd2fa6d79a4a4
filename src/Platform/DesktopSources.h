#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <optional>

// The calendars, task lists and address books the desktop's own data
// service keeps for the user (the ones its calendar, contacts and mail
// programs show, online accounts included). Each source is named by an
// address of its own ("eds:calendar/<uid>", "eds:tasks/<uid>",
// "eds:contacts/<uid>") that the calendar reader and the contacts source
// take beside file paths.
//
// The list is kept current away from the caller's thread: sources() only
// copies it, so it may be asked from any thread, the GUI thread included.
// Before the service first answered, or where there is none, the list is
// empty. sourcesChanged() comes on the main thread when the list changes
// and when a card of an address book is added, changed or removed.
class DesktopSources : public QObject
{
    Q_OBJECT
public:
    enum class Kind { calendar, tasks, contacts };

    using QObject::QObject;
    ~DesktopSources() override = default;

    // The production service, or a do-nothing one (Shell and Platform/Linux only).
    static DesktopSources& system();

    // Starts following the service where it waits to be told (the
    // production one does: loading its client holds the program's other
    // library loads up, so it starts after the first frame). Again: nothing.
    virtual void start() { }

    // The enabled sources of one kind, as addresses.
    virtual QStringList sources(Kind kind) const = 0;
    // Waits at most timeout for the service's first answer (never on the
    // GUI thread); true once the list is known.
    virtual bool waitForSources(std::chrono::milliseconds timeout) const = 0;
    // Folders whose files the service itself reads and serves: while it
    // answers, they are read through it and not a second time as files.
    virtual QStringList servedFolders() const = 0;
    // The contact cards of one address book source as vCard text, only the
    // cards with a birthday (the one thing read from contacts); nothing when
    // it cannot be read now. Blocks: call it on a worker thread.
    virtual std::optional<QByteArray> contactCards(const QString& address) const = 0;

    // Whether an address names a source of this service rather than a file.
    static bool isAddress(const QString& path) { return path.startsWith(QLatin1String("eds:")); }
    static QString address(Kind kind, const QString& uid);
    // The kind and uid of an address; nothing for one that is not well formed.
    static std::optional<std::pair<Kind, QString>> parseAddress(const QString& address);

    // paths (files and folders) and the service's sources of kind read
    // together. While the service lists sources of kind, the folders it
    // serves are left out, so no calendar is read twice.
    QStringList withSources(const QStringList& paths, Kind kind) const;

Q_SIGNALS:
    void sourcesChanged();
};
