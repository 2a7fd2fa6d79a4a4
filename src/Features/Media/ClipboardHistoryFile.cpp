#include "Features/Media/ClipboardHistoryFile.h"

#include "Platform/AppPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A history is at most 100 entries of 20000 characters; anything far larger
// is not ours.
constexpr qint64 kMaxHistoryBytes = 64 * 1024 * 1024;

bool saveWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kOwnerOnly);
    if (file.write(bytes) != bytes.size())
        return false;
    if (!file.commit())
        return false;
    QFile::setPermissions(path, kOwnerOnly);
    return true;
}

void keepAside(const QString& folder, const QByteArray& raw)
{
    if (!QFile::exists(ClipboardHistoryFile::asidePath(folder)))
        saveWhole(ClipboardHistoryFile::asidePath(folder), raw);
}

} // namespace

QString ClipboardHistoryFile::historyPath(const QString& folder)
{
    return folder + QStringLiteral("/history.json");
}

QString ClipboardHistoryFile::asidePath(const QString& folder)
{
    return folder + QStringLiteral("/history.json.damaged");
}

ClipboardHistoryFile::Loaded ClipboardHistoryFile::read(const QString& folder)
{
    Loaded loaded;
    QFile file(historyPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return loaded;
    if (file.size() > kMaxHistoryBytes) {
        loaded.damaged = 1;
        return loaded;
    }
    const QByteArray raw = file.readAll();
    const QJsonDocument document = QJsonDocument::fromJson(raw);
    if (!document.isArray()) {
        loaded.damaged = 1;
        keepAside(folder, raw);
        return loaded;
    }
    for (const QJsonValue& value : document.array()) {
        if (const std::optional<ClipItem> item = ClipItem::fromJson(value.toObject()))
            loaded.items.append(*item);
        else
            ++loaded.damaged;
    }
    if (loaded.damaged > 0)
        keepAside(folder, raw);
    return loaded;
}

bool ClipboardHistoryFile::write(const QString& folder, const QList<ClipItem>& items)
{
    if (!AppPaths::ensureFolder(folder))
        return false;
    QJsonArray array;
    for (const ClipItem& item : items)
        array.append(item.toJson());
    if (!saveWhole(historyPath(folder), QJsonDocument(array).toJson(QJsonDocument::Compact)))
        return false;
    QFile::remove(asidePath(folder));
    return true;
}

bool ClipboardHistoryFile::writeImage(const QString& folder, const QString& name, const QByteArray& bytes)
{
    return AppPaths::ensureFolder(folder) && saveWhole(folder + QLatin1Char('/') + name, bytes);
}
