/*
 * Maps a window's identifiers to an installed application by reading the desktop entries below a
 * list of folders. The first lookup scans the folders and keeps the entries in memory; a lookup
 * that finds nothing scans again if a folder's time has changed. Folder order carries meaning
 * throughout, since earlier folders win for entries and for icons. When no entry fits, the answer
 * is built from the window's own identifiers instead.
 */
#include "Platform/Linux/DesktopEntryIndex.h"

#include "Platform/RegularFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

namespace {

// Far more than any desktop file holds.
constexpr qint64 kMaxEntryBytes = 1024 * 1024;

// The user's folder comes first, so its entries take precedence over the system's. Relative paths
// are ignored: a relative XDG_DATA_HOME falls back to ~/.local/share, and relative parts of
// XDG_DATA_DIRS are skipped.
QStringList dataDirs()
{
    QStringList dirs;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    dirs.append(
        !home.isEmpty() && QDir::isAbsolutePath(home) ? home : QDir::homePath() + QStringLiteral("/.local/share"));
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : system.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs.append(QDir::cleanPath(dir));
    }
    return dirs;
}

// Works in a single pass, so an escaped backslash followed by "s" yields a backslash and an "s",
// not a space. An unknown escape loses its backslash; a lone one at the end is kept.
QString unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out.append(QLatin1Char(' '));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        default:
            out.append(next);
        }
    }
    return out;
}

// The last dotted part of a reverse-DNS id ("org.kde.konsole" -> "konsole").
QString lastPart(const QString& id)
{
    return id.section(QLatin1Char('.'), -1);
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex(const QStringList& applicationDirs, const QStringList& iconDirs)
    : m_applicationDirs(applicationDirs)
    , m_iconDirs(iconDirs)
{
}

QStringList DesktopEntryIndex::defaultApplicationDirs()
{
    QStringList dirs;
    for (const QString& dir : dataDirs())
        dirs.append(dir + QStringLiteral("/applications"));
    return dirs;
}

QStringList DesktopEntryIndex::defaultIconDirs()
{
    QStringList dirs;
    for (const QString& dir : dataDirs())
        dirs.append(dir + QStringLiteral("/icons"));
    dirs.append(QDir::homePath() + QStringLiteral("/.icons"));
    dirs.append(QStringLiteral("/usr/share/pixmaps"));
    return dirs;
}

// Rebuilds the list from nothing, which invalidates any Entry pointer that find() returned
// earlier.
void DesktopEntryIndex::scan()
{
    m_entries.clear();
    m_folderTimes.clear();
    for (const QString& root : m_applicationDirs) {
        // The time is taken before the folder is read. A file added during the scan then leaves
        // the folder newer than the stored time, and foldersChanged() notices it.
        m_folderTimes.insert(root, QFileInfo(root).lastModified());
        scanFolder(root, root);
    }
    m_scanned = true;
}

bool DesktopEntryIndex::foldersChanged() const
{
    for (const QString& root : m_applicationDirs) {
        // A folder that does not exist has an invalid time on both sides, which compares equal;
        // creating it later counts as a change.
        if (QFileInfo(root).lastModified() != m_folderTimes.value(root))
            return true;
    }
    return false;
}

void DesktopEntryIndex::scanFolder(const QString& root, const QString& folder)
{
    // The first folder that has an id wins; later ones only add new ids.
    QSet<QString> known;
    for (const Entry& entry : std::as_const(m_entries))
        known.insert(entry.id);
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Desktop ids of files in subfolders join the parts with '-'.
        QString id = QDir(root).relativeFilePath(path);
        // The name filter guarantees the suffix. With the root removed, "kde/kate.desktop" becomes
        // "kde/kate" and then the id "kde-kate".
        id.chop(int(qstrlen(".desktop")));
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        if (known.contains(id))
            continue;
        known.insert(id);
        if (std::optional<Entry> entry = parse(path, id))
            m_entries.append(*entry);
    }
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::parse(const QString& path, const QString& id) const
{
    // Any program may put a file here: only a regular one is read (a pipe
    // would hold the reader), and only as far as a desktop file goes.
    QFile file;
    if (!RegularFile::open(file, path))
        return std::nullopt;
    const QString locale = QLocale().name(); // "de_CH"
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    Entry entry;
    entry.id = id;
    QString localeName;
    QString languageName;
    bool inMainGroup = false;
    bool hidden = false;
    // The position is checked before each line and a line is cut at the same limit, so less than
    // twice kMaxEntryBytes is ever read.
    while (!file.atEnd() && file.pos() < kMaxEntryBytes) {
        const QString line = QString::fromUtf8(file.readLine(kMaxEntryBytes)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as those for an application's actions, have Name and Icon keys of
            // their own, which would overwrite the application's.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Trimmed before unescaping, so a space written as \s at either end of the value survives.
        const QString value = unescape(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QStringLiteral("Name[%1]").arg(locale))
            localeName = value;
        else if (key == QStringLiteral("Name[%1]").arg(language))
            languageName = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWMClass = value;
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    // A hidden entry stands for a deleted one.
    if (hidden)
        return std::nullopt;
    // Chosen after the loop because the keys may come in any order. For de_CH, Name[de_CH] beats
    // Name[de], which beats the plain Name.
    if (!localeName.isEmpty())
        entry.name = localeName;
    else if (!languageName.isEmpty())
        entry.name = languageName;
    return entry;
}

// Goes from the strongest evidence to the weakest: exact application id, exact StartupWMClass,
// then ids compared without case. The pointer refers into m_entries and is valid until the next
// scan().
const DesktopEntryIndex::Entry* DesktopEntryIndex::find(
    const QString& gtkApplicationId, const QString& wmInstance, const QString& wmClass) const
{
    if (!gtkApplicationId.isEmpty()) {
        for (const Entry& entry : m_entries) {
            if (entry.id == gtkApplicationId)
                return &entry;
        }
    }
    for (const Entry& entry : m_entries) {
        if (entry.startupWMClass.isEmpty())
            continue;
        if ((!wmClass.isEmpty() && entry.startupWMClass == wmClass)
            || (!wmInstance.isEmpty() && entry.startupWMClass == wmInstance))
            return &entry;
    }
    // The class is tried in full before the instance. "Konsole" fails against the whole id
    // "org.kde.konsole" but matches its last part; whole ids go first, so an entry named just
    // "konsole" would win.
    for (const QString& name : {wmClass, wmInstance}) {
        if (name.isEmpty())
            continue;
        for (const Entry& entry : m_entries) {
            if (entry.id.compare(name, Qt::CaseInsensitive) == 0)
                return &entry;
        }
        for (const Entry& entry : m_entries) {
            if (lastPart(entry.id).compare(name, Qt::CaseInsensitive) == 0)
                return &entry;
        }
    }
    return nullptr;
}

RunningApp DesktopEntryIndex::match(const QString& gtkApplicationId, const QString& wmInstance, const QString& wmClass)
{
    if (!m_scanned)
        scan();
    const Entry* entry = find(gtkApplicationId, wmInstance, wmClass);
    // An application installed while we run: read the folders again, only
    // when one of them changed.
    if (!entry && foldersChanged()) {
        // The entries are replaced here, so the lookup has to be repeated.
        scan();
        entry = find(gtkApplicationId, wmInstance, wmClass);
    }
    RunningApp app;
    if (entry) {
        app.bundleID = entry->id;
        if (!entry->name.isEmpty())
            app.localizedName = entry->name;
        if (!entry->icon.isEmpty())
            app.iconPath = iconFile(entry->icon);
        return app;
    }
    // Without an entry the first identifier that is not empty serves as the id, while the visible
    // name comes from the class alone.
    for (const QString& name : {gtkApplicationId, wmClass, wmInstance}) {
        if (!name.isEmpty()) {
            app.bundleID = name;
            break;
        }
    }
    if (!wmClass.isEmpty())
        app.localizedName = wmClass;
    return app;
}

// The folder is the outermost loop, then the size, then the suffix. A 32x32 icon in an earlier
// folder therefore beats a scalable one in a later folder; within one folder larger sizes win, and
// SVG beats PNG at the same size.
std::optional<QString> DesktopEntryIndex::iconFile(const QString& icon) const
{
    if (QDir::isAbsolutePath(icon))
        return QFileInfo::exists(icon) ? std::optional<QString>(icon) : std::nullopt;
    static const QStringList sizes {QStringLiteral("scalable"), QStringLiteral("256x256"), QStringLiteral("128x128"),
        QStringLiteral("96x96"), QStringLiteral("64x64"), QStringLiteral("48x48"), QStringLiteral("32x32")};
    static const QStringList suffixes {QStringLiteral(".svg"), QStringLiteral(".png")};
    for (const QString& dir : m_iconDirs) {
        for (const QString& size : sizes) {
            for (const QString& suffix : suffixes) {
                // All four parts are filled in by one arg() call, so a "%1" inside an icon name is
                // not taken for a placeholder. For "kate" the first path tried in a folder ends in
                // hicolor/scalable/apps/kate.svg.
                const QString path = QStringLiteral("%1/hicolor/%2/apps/%3%4").arg(dir, size, icon, suffix);
                if (QFileInfo::exists(path))
                    return path;
            }
        }
        // Loose pixmaps, also in the "name_48x48.xpm" form some packages use.
        for (const QString& name :
            {icon + QStringLiteral(".png"), icon + QStringLiteral(".svg"), icon + QStringLiteral(".xpm"),
                icon + QStringLiteral("_48x48.xpm"), icon + QStringLiteral("_32x32.xpm")}) {
            const QString path = dir + QLatin1Char('/') + name;
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return std::nullopt;
}
