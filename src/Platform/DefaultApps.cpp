#include "Platform/DefaultApps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QStringList xdgList(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    QStringList dirs = (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts);
    return dirs;
}

QStringList configDirsOrDefault(const QStringList& given)
{
    if (!given.isEmpty())
        return given;
    QStringList dirs {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
    dirs += xdgList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    return dirs;
}

QStringList dataDirsOrDefault(const QStringList& given)
{
    if (!given.isEmpty())
        return given;
    QStringList dirs {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)};
    dirs += xdgList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    return dirs;
}

// The first id listed for mimeType under [Default Applications] in a file.
QString chosenIn(const QString& path, const QString& mimeType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inDefaults = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (line.startsWith(u'[')) {
            inDefaults = line == u"[Default Applications]";
            continue;
        }
        if (!inDefaults)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == mimeType) {
            for (const QString& id : line.mid(equals + 1).split(u';', Qt::SkipEmptyParts)) {
                if (id.trimmed().endsWith(QStringLiteral(".desktop")))
                    return id.trimmed();
            }
        }
    }
    return QString();
}

} // namespace

QString DefaultApps::defaultFor(const QString& mimeType, const QStringList& configDirs, const QStringList& dataDirs)
{
    QStringList files;
    for (const QString& dir : configDirsOrDefault(configDirs))
        files.append(dir + QStringLiteral("/mimeapps.list"));
    for (const QString& dir : dataDirsOrDefault(dataDirs))
        files.append(dir + QStringLiteral("/applications/mimeapps.list"));
    for (const QString& path : files) {
        const QString id = chosenIn(path, mimeType);
        if (!id.isEmpty())
            return id;
    }
    return QString();
}

QString DefaultApps::desktopFile(const QString& desktopId, const QStringList& dataDirs)
{
    if (desktopId.isEmpty() || desktopId.contains(u'/'))
        return QString();
    for (const QString& dir : dataDirsOrDefault(dataDirs)) {
        const QString path = dir + QStringLiteral("/applications/") + desktopId;
        if (QFileInfo::exists(path))
            return path;
        // "org.gnome.Calendar.desktop" may live in a subfolder as "org/gnome/...".
        const QString nested = dir + QStringLiteral("/applications/") + QString(desktopId).replace(u'-', u'/');
        if (QFileInfo::exists(nested))
            return nested;
    }
    return QString();
}

bool DefaultApps::launchDefaultFor(const QString& mimeType)
{
    const QString file = desktopFile(defaultFor(mimeType));
    if (file.isEmpty())
        return false;
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return false;
    return QProcess::startDetached(gio, {QStringLiteral("launch"), file});
}
