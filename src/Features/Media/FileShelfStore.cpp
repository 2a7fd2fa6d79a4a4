/*
 * Keeps a saved list of references to files and repairs them when the files are renamed, moved or
 * saved over. add(), remove(), clear() and a finished search end in changed(), which saves,
 * updates pictures and watched folders, and then signals. A file missing under its path goes to
 * search(), which looks for its device and inode on a worker; searched() then takes the result and
 * either updates the item or removes it. Items are passed between these steps by id, since the
 * list can change while a search runs.
 */
#include "Features/Media/FileShelfStore.h"

#include "Features/Media/ShelfThumbnails.h"
#include "Platform/Clock.h"
#include "Platform/FileIdentity.h"
#include "Platform/FileManager.h"
#include "State/PreferencesStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// A search that has not ended by quit is not waited for.
constexpr int kSearchGoneWaitMs = 100;

// The item told what its file is now: where, which file and under which name.
bool follow(ShelfItem& item, const QString& path, const FileIdentity::Node& node)
{
    const QString name = QFileInfo(path).fileName();
    // The result tells the caller whether anything differed, so an untouched item causes no save
    // and no signal.
    if (item.path == path && item.device == node.device && item.inode == node.inode && item.name == name)
        return false;
    item.path = path;
    item.device = node.device;
    item.inode = node.inode;
    item.name = name;
    return true;
}

} // namespace

FileShelfStore::FileShelfStore(Defaults& defaults, const PreferencesStore& prefs, Clock& clock, FileManager& files,
    Thumbnails* thumbnails, std::function<void()> refreshLayout, QObject* parent, QStringList searchPlaces)
    : QObject(parent)
    , m_defaults(defaults)
    , m_prefs(prefs)
    , m_clock(clock)
    , m_files(files)
    , m_refreshLayout(std::move(refreshLayout))
    , m_searchPlaces(searchPlaces.isEmpty() ? QStringList {QDir::homePath()} : std::move(searchPlaces))
    , m_searches(this, kSearchGoneWaitMs)
{
    if (thumbnails) {
        m_thumbnails = std::make_unique<ShelfThumbnails>(*thumbnails);
        connect(m_thumbnails.get(), &ShelfThumbnails::changed, this, &FileShelfStore::thumbnailsChanged);
    }
    connect(&m_folders, &QFileSystemWatcher::directoryChanged, this, &FileShelfStore::folderChanged);
}

FileShelfStore::~FileShelfStore() = default;

QImage FileShelfStore::thumbnail(const ShelfItem& item) const
{
    return m_thumbnails ? m_thumbnails->thumbnail(item.id) : QImage();
}

void FileShelfStore::changed()
{
    // The signal comes last, so listeners find the list saved, the pictures tracked and the
    // folders watched.
    save();
    if (m_thumbnails)
        m_thumbnails->track(m_items);
    watchFolders();
    Q_EMIT itemsChanged();
}

void FileShelfStore::watchFolders()
{
    // The folders of the shelved files tell of a file renamed, moved away or
    // saved over; a folder that is gone cannot be watched.
    QStringList wanted;
    for (const ShelfItem& item : std::as_const(m_items))
        wanted.append(QFileInfo(item.path).path());
    wanted.removeDuplicates();
    // directories() returns a list of its own, so paths can be removed from the watcher during the
    // loop.
    for (const QString& folder : m_folders.directories()) {
        if (!wanted.contains(folder))
            m_folders.removePath(folder);
    }
    for (const QString& folder : std::as_const(wanted)) {
        if (!m_folders.directories().contains(folder) && QFileInfo(folder).isDir())
            m_folders.addPath(folder);
    }
}

bool FileShelfStore::acceptsDrops() const
{
    return m_prefs.placement(WidgetKind::fileShelf) == WidgetPlacement::notch;
}

void FileShelfStore::startOnce()
{
    if (m_started)
        return;
    // Set before anything is read, so a run that finds nothing stored is not repeated either.
    m_started = true;
    const std::optional<QByteArray> stored = storageRow.stored(m_defaults);
    if (!stored)
        return;
    int damaged = 0;
    m_items = ShelfItem::decode(*stored, &damaged);
    // A file saved over since is the same document under the same name; one
    // that left its name is looked for, and stays on the shelf meanwhile.
    bool refreshed = false;
    QList<QUuid> missing;
    for (ShelfItem& item : m_items) {
        // follow() has to stand before the ||. With refreshed first, the first changed item would
        // short-circuit the rest and leave their records old.
        if (const std::optional<FileIdentity::Node> node = FileIdentity::node(item.path))
            refreshed = follow(item, item.path, *node) || refreshed;
        else
            missing.append(item.id);
    }
    // A stored value with damaged entries is left as it is until the shelf
    // changes, so a bad read never costs the entries that could not be read.
    if (refreshed && damaged == 0)
        save();
    if (m_thumbnails)
        m_thumbnails->track(m_items);
    watchFolders();
    Q_EMIT itemsChanged();
    // Started only after the list is announced, so a missing file's item is on show while it is
    // looked for.
    for (const QUuid& id : std::as_const(missing))
        search(id);
}

std::optional<QString> FileShelfStore::pathFor(const ShelfItem& item) const
{
    if (!FileIdentity::node(item.path))
        return std::nullopt;
    return item.path;
}

void FileShelfStore::search(const QUuid& id, Then then)
{
    const auto found
        = std::find_if(m_items.cbegin(), m_items.cend(), [&](const ShelfItem& item) { return item.id == id; });
    if (found == m_items.cend())
        return;
    // Read before m_searching[id] below, which inserts the id. The other way round it would be
    // true each time and no search would ever start.
    const bool under = m_searching.contains(id);
    Then& next = m_searching[id];
    // A later wish replaces an earlier one: reveal after open ends in reveal. A plain search, as
    // folderChanged() starts, leaves a waiting wish in place.
    if (then != Then::nothing)
        next = then;
    if (under)
        return;
    // Its own folder first (a rename), then the one above (a move next
    // door), then everything below home.
    const QString folder = QFileInfo(found->path).path();
    // For /data/work/a.txt this gives /data/work, then /data, then the general search places.
    const QStringList places = QStringList {folder, QFileInfo(folder).path()} + m_searchPlaces;
    const FileIdentity::Node node {found->device, found->inode};
    // The work gets copies of the identity and the places and does not touch m_items. Changes to
    // the list are left to searched(), which the returned function calls.
    m_searches.run([this, id, node, places]() -> SerialWorker::Result {
        const std::optional<QString> path = FileIdentity::find(node, places, searchBudget);
        return [this, id, path] { searched(id, path); };
    });
}

void FileShelfStore::searched(const QUuid& id, const std::optional<QString>& found)
{
    // take() gives Then::nothing for an id that is no longer there. If the item was removed
    // meanwhile, the lookup below ends the matter; the same file added again has a new id, so an
    // old result cannot hit it.
    const Then then = m_searching.take(id);
    const auto item
        = std::find_if(m_items.begin(), m_items.end(), [&](const ShelfItem& entry) { return entry.id == id; });
    if (item == m_items.end())
        return;
    // A file under the old name again (written anew meanwhile) wins.
    std::optional<QString> path;
    if (const std::optional<FileIdentity::Node> there = FileIdentity::node(item->path)) {
        follow(*item, item->path, *there);
        // The path is kept in a local copy, because changed() runs before the file is opened or
        // revealed.
        path = item->path;
    } else if (const std::optional<FileIdentity::Node> moved = found ? FileIdentity::node(*found) : std::nullopt) {
        // The found path is checked once more, as the file may have moved on since the worker saw
        // it.
        follow(*item, *found, *moved);
        path = found;
    }
    if (!path) {
        remove(id);
        return;
    }
    changed();
    if (then == Then::open)
        m_files.open(*path);
    else if (then == Then::reveal)
        m_files.reveal(*path);
}

void FileShelfStore::folderChanged(const QString& folder)
{
    bool refreshed = false;
    QList<QUuid> missing;
    for (ShelfItem& item : m_items) {
        if (QFileInfo(item.path).path() != folder)
            continue;
        if (const std::optional<FileIdentity::Node> node = FileIdentity::node(item.path))
            refreshed = follow(item, item.path, *node) || refreshed;
        else
            missing.append(item.id);
    }
    // Items that are still in place are saved and announced first; the missing ones stay on the
    // shelf until their search ends.
    if (refreshed)
        changed();
    for (const QUuid& id : std::as_const(missing))
        search(id);
}

void FileShelfStore::waitForSearches()
{
    // Waiting for the worker is not enough: a finished id leaves m_searching in searched(), which
    // is reached through the events posted to this object.
    while (!m_searching.isEmpty()) {
        m_searches.waitForDone();
        QCoreApplication::sendPostedEvents(this);
    }
}

int FileShelfStore::add(const QList<QUrl>& urls)
{
    const bool wasEmpty = m_items.isEmpty();
    int added = 0;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // An absolute path without detours makes the comparison below work: /a/b/../c.txt becomes
        // /a/c.txt.
        const QString path = QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
        const std::optional<FileIdentity::Node> node = FileIdentity::node(path);
        if (!node)
            continue;
        // The same file under another name (a link, "..") is the same file.
        const bool present = std::any_of(m_items.cbegin(), m_items.cend(), [&](const ShelfItem& item) {
            return item.path == path || (item.device == node->device && item.inode == node->inode);
        });
        if (present)
            continue;
        m_items.append(ShelfItem {
            QUuid::createUuid(), path, node->device, node->inode, QFileInfo(path).fileName(), m_clock.now()});
        ++added;
    }
    if (added == 0)
        return 0;
    // New items go to the end, so the oldest fall off the front: 23 items and 3 new ones make 26,
    // and the first 2 go.
    while (m_items.size() > maxItems)
        m_items.removeFirst();
    changed();
    // The layout is refreshed only when the shelf turns from empty to filled, or back in remove();
    // changes in between are covered by itemsChanged().
    if (wasEmpty && m_refreshLayout)
        m_refreshLayout();
    return added;
}

void FileShelfStore::remove(const QUuid& id)
{
    m_items.removeIf([&](const ShelfItem& item) { return item.id == id; });
    // A search still running for this item then has no wish to carry out, and waitForSearches()
    // does not wait for it.
    m_searching.remove(id);
    changed();
    if (m_items.isEmpty() && m_refreshLayout)
        m_refreshLayout();
}

void FileShelfStore::clear()
{
    m_items.clear();
    m_searching.clear();
    changed();
    if (m_refreshLayout)
        m_refreshLayout();
}

void FileShelfStore::open(const ShelfItem& item)
{
    if (const std::optional<QString> path = pathFor(item))
        m_files.open(*path);
    else
        search(item.id, Then::open);
}

void FileShelfStore::reveal(const ShelfItem& item)
{
    if (const std::optional<QString> path = pathFor(item))
        m_files.reveal(*path);
    else
        search(item.id, Then::reveal);
}

void FileShelfStore::save()
{
    if (m_items.isEmpty())
        storageRow.clear(m_defaults);
    else
        storageRow.write(m_defaults, ShelfItem::encode(m_items));
}
