/*
 * Keeps the user's photo folders in a settings row and reads that row afresh on each call, so no
 * cached list can fall out of step. Adding and removing both change a copy of the stored list and
 * pass it to store(), which writes it before signalling the change. A refused add, or a remove
 * that finds nothing, writes and signals nothing. Adding compares canonical paths, while removing
 * needs the text exactly as stored.
 */
#include "Features/Connected/PhotoFolders.h"

#include "Features/Connected/MemoriesStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {

// Whether `inner` is `outer` or lies somewhere inside it.
bool covers(const QString& outer, const QString& inner)
{
    // An unknown Pictures folder arrives here as empty text. Without this check its prefix would
    // be "/" and it would cover every absolute path.
    if (outer.isEmpty())
        return false;
    if (inner == outer)
        return true;
    // The closing slash keeps siblings apart: "/a/Pics" covers "/a/Pics/2020" but not "/a/Pics2".
    const QString prefix = outer.endsWith(u'/') ? outer : outer + u'/';
    return inner.startsWith(prefix);
}

QString canonical(const QString& folder)
{
    // The canonical path is empty when the folder does not exist, as with a drive that is not
    // mounted; the cleaned text still allows a comparison.
    const QString path = QFileInfo(folder).canonicalFilePath();
    return path.isEmpty() ? QDir::cleanPath(folder) : path;
}

} // namespace

PhotoFolders::PhotoFolders(Defaults& defaults, QString pictures, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_pictures(std::move(pictures))
{
}

QStringList PhotoFolders::added() const
{
    QStringList folders;
    for (const QJsonValue& value : MemoriesStore::foldersRow.read(m_defaults)) {
        // Only absolute paths: a relative one would depend on where Kivo
        // happened to be started.
        if (value.isString() && QDir::isAbsolutePath(value.toString()) && !folders.contains(value.toString()))
            folders.append(value.toString());
    }
    return folders;
}

QStringList PhotoFolders::all() const
{
    QStringList folders;
    if (!m_pictures.isEmpty())
        folders.append(m_pictures);
    for (const QString& folder : added()) {
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

PhotoFolders::AddResult PhotoFolders::add(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return AddResult::notAFolder;
    const QString path = canonical(folder);
    if (covers(canonical(m_pictures), path))
        return AddResult::alreadyIncluded;
    QStringList folders = added();
    for (const QString& existing : std::as_const(folders)) {
        if (covers(canonical(existing), path))
            return AddResult::alreadyIncluded;
    }
    // The new folder takes the place of the added folders it holds.
    folders.removeIf([&path](const QString& existing) { return covers(path, canonical(existing)); });
    folders.append(path);
    store(folders);
    return AddResult::added;
}

bool PhotoFolders::remove(const QString& folder)
{
    QStringList folders = added();
    if (!folders.removeAll(folder))
        return false;
    store(folders);
    return true;
}

void PhotoFolders::store(const QStringList& folders)
{
    MemoriesStore::foldersRow.write(m_defaults, QJsonArray::fromStringList(folders));
    Q_EMIT changed();
}
