#include "Platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kFolderName = QStringLiteral("Zelt");
}

QString AppPaths::xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    // A relative value is invalid under the XDG base-directory rules and is ignored.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackBelowHome);
}

bool AppPaths::ensureFolder(const QString& path)
{
    QDir dir(path);
    if (dir.exists())
        return true;
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

QString AppPaths::applicationSupport()
{
    const QString path = xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QLatin1Char('/') + kFolderName;
    ensureFolder(path);
    return path;
}

QString AppPaths::caches()
{
    const QString path = xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache")) + QLatin1Char('/') + kFolderName;
    ensureFolder(path);
    return path;
}

QString AppPaths::config()
{
    const QString path = xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QLatin1Char('/') + kFolderName;
    ensureFolder(path);
    return path;
}

QString AppPaths::defaultsFile()
{
    return config() + QStringLiteral("/defaults.json");
}

QString AppPaths::usageDatabase()
{
    return applicationSupport() + QStringLiteral("/zelt.sqlite");
}
