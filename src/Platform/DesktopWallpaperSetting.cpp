#include "Platform/DesktopWallpaperSetting.h"

#include <QJsonArray>
#include <QUrl>

namespace {

bool mentions(const QJsonValue& value, const QString& folder, const QString& folderUrl)
{
    if (value.isString()) {
        const QString text = value.toString();
        return text.contains(folder) || text.contains(folderUrl);
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::any_of(
            array.begin(), array.end(), [&](const QJsonValue& item) { return mentions(item, folder, folderUrl); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::any_of(
            object.begin(), object.end(), [&](const QJsonValue& item) { return mentions(item, folder, folderUrl); });
    }
    return false;
}

} // namespace

bool DesktopWallpaperSetting::names(const QJsonObject& setting, const QString& folder) const
{
    if (folder.isEmpty())
        return false;
    const QString withSlash = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return mentions(setting, withSlash, QUrl::fromLocalFile(withSlash).toString());
}

QString DesktopWallpaperSetting::localPicture(const QString& text)
{
    QString value = text.trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('\'') || value.front() == QLatin1Char('"'))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    if (value.startsWith(QLatin1String("file:")))
        return QUrl(value).toLocalFile();
    return value.startsWith(QLatin1Char('/')) ? value : QString();
}
