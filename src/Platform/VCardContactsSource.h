#pragma once

#include "Platform/ContactsSource.h"

#include <QString>
#include <QStringList>
#include <memory>

class Defaults;
class DesktopSources;
class FolderWatcher;

// Contacts kept as vCard files: single .vcf files and folders of them (vdir
// address books such as ~/.contacts/<book>/, searched two levels deep). The
// sources are the absolute paths listed under "zelt.contacts.sources" plus
// ~/.contacts. Access follows the files, as for the calendars: none found is
// notDetermined, found but unreadable is denied, one readable is granted.
//
// read() parses on the calling thread and keeps each file's cards between
// reads, parsing a file again only when its size or modification time
// changed. The sources and their folders are watched for changes.
//
// The address books of the desktop's data service (DesktopSources), when
// one is given, are read beside the files, at every read, and count as
// readable sources; a change of their list counts as a change.
class VCardContactsSource : public ContactsSource
{
    Q_OBJECT
public:
    static inline const QString sourcesKey = QStringLiteral("zelt.contacts.sources");

    // homeFolder defaults to $HOME; desktop, when given, outlives the source.
    explicit VCardContactsSource(Defaults& defaults, const QString& homeFolder = QString(),
        DesktopSources* desktop = nullptr, QObject* parent = nullptr);
    ~VCardContactsSource() override;

    AuthorizationStatus status() override;
    void requestAccess(std::function<void(bool granted)> completion) override;
    QStringList sources() const override;
    ContactsFetch read(const QStringList& sources) override;

    // The .vcf files of a list of sources, each once, in source order.
    static QStringList contactFiles(const QStringList& sources);
    // The verdict over a list of sources, as described above.
    static AuthorizationStatus statusOfSources(const QStringList& sources);
    // The sources for a settings store and a home folder.
    static QStringList sourcesFor(const Defaults& defaults, const QString& homeFolder = QString());

private:
    struct Cache;
    // Appends the cards of the desktop's address books; blocks.
    void readDesktopBooks(ContactsFetch& fetch) const;

    Defaults& m_defaults;
    QString m_homeFolder;
    DesktopSources* m_desktop;
    std::shared_ptr<Cache> m_cache;
    FolderWatcher* m_watcher;
};
