#include "Platform/VCardContactsSource.h"

#include "Platform/Defaults.h"
#include "Platform/DesktopSources.h"
#include "Platform/FolderWatcher.h"
#include "Platform/SourceFiles.h"
#include "Platform/VCardFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QSet>
#include <mutex>

Q_LOGGING_CATEGORY(lcContacts, "kivo.contacts")

namespace {

constexpr int maxContactsFolderDepth = 2;
// Larger than any address book; a stray disk image named .vcf is not read.
constexpr qint64 maxFileBytes = 64 * 1024 * 1024;
// The access check stops after this many files, so it never stalls.
constexpr int maxContactFilesLooked = 500;
// How long a read waits for the desktop's list of address books at start.
constexpr std::chrono::seconds contactsDesktopListWait {2};

} // namespace

struct VCardContactsSource::Cache {
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        QList<ContactRecord> contacts;
        bool invalid = false;
    };
    std::mutex mutex;
    QHash<QString, Entry> entries;
};

VCardContactsSource::VCardContactsSource(
    Defaults& defaults, const QString& homeFolder, DesktopSources* desktop, QObject* parent)
    : ContactsSource(parent)
    , m_defaults(defaults)
    , m_homeFolder(homeFolder.isEmpty() ? QDir::homePath() : homeFolder)
    , m_desktop(desktop)
    , m_cache(std::make_shared<Cache>())
    , m_watcher(new FolderWatcher([this] { return sources(); }, this))
{
    connect(m_watcher, &FolderWatcher::changed, this, &ContactsSource::contactsChanged);
    if (m_desktop)
        connect(m_desktop, &DesktopSources::sourcesChanged, this, &ContactsSource::contactsChanged);
}

VCardContactsSource::~VCardContactsSource() = default;

QStringList VCardContactsSource::sourcesFor(const Defaults& defaults, const QString& homeFolder)
{
    QStringList paths;
    if (const std::optional<QJsonArray> configured = defaults.arrayValue(sourcesKey)) {
        for (const QJsonValue& value : *configured) {
            const QString path = value.toString();
            // Relative paths would depend on the working folder of the moment.
            if (!path.isEmpty() && QDir::isAbsolutePath(path) && !paths.contains(path))
                paths.append(path);
        }
    }
    const QString home = (homeFolder.isEmpty() ? QDir::homePath() : homeFolder) + QStringLiteral("/.contacts");
    if (!paths.contains(home))
        paths.append(home);
    return paths;
}

QStringList VCardContactsSource::sources() const
{
    return sourcesFor(m_defaults, m_homeFolder);
}

QStringList VCardContactsSource::contactFiles(const QStringList& sources)
{
    SourceFiles files({{QStringLiteral("vcf"), QStringLiteral("vcard")}, maxContactsFolderDepth});
    for (const QString& source : sources)
        files.addSource(source);
    return files.files();
}

AuthorizationStatus VCardContactsSource::statusOfSources(const QStringList& sources)
{
    bool sawUnreadable = false;
    int looked = 0;
    for (const QString& source : sources) {
        const QFileInfo info(source);
        if (info.isDir() && !QDir(source).isReadable())
            sawUnreadable = true;
    }
    for (const QString& path : contactFiles(sources)) {
        if (++looked > maxContactFilesLooked)
            break;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return AuthorizationStatus::granted;
        sawUnreadable = true;
    }
    return sawUnreadable ? AuthorizationStatus::denied : AuthorizationStatus::notDetermined;
}

AuthorizationStatus VCardContactsSource::status()
{
    // The service's list is only copied here: this runs on the GUI thread.
    if (m_desktop && !m_desktop->sources(DesktopSources::Kind::contacts).isEmpty())
        return AuthorizationStatus::granted;
    return statusOfSources(sources());
}

void VCardContactsSource::requestAccess(std::function<void(bool granted)> completion)
{
    const bool granted = status() == AuthorizationStatus::granted;
    m_watcher->rewatch();
    if (!completion)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [completion = std::move(completion), granted] { completion(granted); },
        Qt::QueuedConnection);
}

ContactsFetch VCardContactsSource::read(const QStringList& sources)
{
    ContactsFetch fetch;
    // One reader at a time: the cache is shared.
    const std::lock_guard<std::mutex> lock(m_cache->mutex);
    const QStringList files = contactFiles(sources);
    QSet<QString> present;
    for (const QString& path : files) {
        present.insert(path);
        const QFileInfo info(path);
        Cache::Entry& entry = m_cache->entries[path];
        const QDateTime modified = info.lastModified();
        if (entry.size != info.size() || entry.modified != modified) {
            entry = Cache::Entry();
            QFile file(path);
            if (info.size() > maxFileBytes || !file.open(QIODevice::ReadOnly)) {
                // Tried again next time: a permission change does not touch the mtime.
                qCDebug(lcContacts) << "cannot read contacts file" << path;
                fetch.unreadableFiles.append(path);
                continue;
            }
            const QByteArray text = file.readAll();
            if (file.error() != QFileDevice::NoError) {
                fetch.unreadableFiles.append(path);
                continue;
            }
            const VCardFile parsed(text, path);
            entry.modified = modified;
            entry.size = info.size();
            entry.contacts = parsed.contacts();
            entry.invalid = !parsed.hasCards() && !text.trimmed().isEmpty();
            if (entry.invalid)
                qCWarning(lcContacts) << "no contact card in" << path;
        }
        if (entry.invalid) {
            fetch.invalidFiles.append(path);
            continue;
        }
        ++fetch.filesRead;
        fetch.contacts += entry.contacts;
    }
    for (auto it = m_cache->entries.begin(); it != m_cache->entries.end();) {
        if (!present.contains(it.key()))
            it = m_cache->entries.erase(it);
        else
            ++it;
    }
    if (m_desktop)
        readDesktopBooks(fetch);
    return fetch;
}

void VCardContactsSource::readDesktopBooks(ContactsFetch& fetch) const
{
    m_desktop->waitForSources(contactsDesktopListWait);
    for (const QString& address : m_desktop->sources(DesktopSources::Kind::contacts)) {
        const std::optional<QByteArray> cards = m_desktop->contactCards(address);
        if (!cards) {
            qCDebug(lcContacts) << "cannot read address book" << address;
            fetch.unreadableFiles.append(address);
            continue;
        }
        ++fetch.filesRead;
        fetch.contacts += VCardFile(*cards, address).contacts();
    }
}
