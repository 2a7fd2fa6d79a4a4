/*
 * Keeps one entry as a JSON object in the file at m_path, and every call goes to the disk, so
 * copies of a record share its state through that file.
 */
#include "Shell/WallpaperFeedRecord.h"

#include "Platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

constexpr qint64 kMaxRecordBytes = 1 << 20;

} // namespace

WallpaperFeedRecord::WallpaperFeedRecord(QString path)
    : m_path(std::move(path))
{
}

std::optional<WallpaperFeedRecord::Entry> WallpaperFeedRecord::load() const
{
    const std::optional<QByteArray> bytes = RegularFile::read(m_path, kMaxRecordBytes);
    if (!bytes)
        return std::nullopt;
    // Bytes that do not parse as a JSON object give an empty object here, so both fields come out
    // empty and the check below rejects them.
    const QJsonObject object = QJsonDocument::fromJson(*bytes).object();
    Entry entry {
        object.value(QStringLiteral("setting")).toString(), object.value(QStringLiteral("original")).toObject()};
    if (entry.setting.isEmpty() || entry.original.isEmpty())
        return std::nullopt;
    return entry;
}

bool WallpaperFeedRecord::save(const Entry& entry) const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QJsonObject object {{QStringLiteral("setting"), entry.setting}, {QStringLiteral("original"), entry.original}};
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    // The write above needs no check: QSaveFile remembers a failed one, and commit() then returns
    // false and leaves the earlier file in place.
    return file.commit();
}

void WallpaperFeedRecord::remove() const
{
    QFile::remove(m_path);
}
