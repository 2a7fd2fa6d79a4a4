#include "Features/CustomWallpapers/AnimationGuard.h"

#include "Features/CustomWallpapers/CustomWallpaper.h"
#include "Platform/RegularFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// Far more than the ids of any library: the file is ours, but read like
// any other file in the user's folder.
constexpr qint64 kMaxBytes = 64 * 1024;

} // namespace

AnimationGuard::AnimationGuard(const QString& path)
    : m_path(path)
{
    const auto bytes = RegularFile::read(m_path, kMaxBytes);
    if (!bytes)
        return;
    for (const QJsonValue& value : QJsonDocument::fromJson(*bytes).array()) {
        const QString id = value.toString();
        if (CustomWallpaper::isLibraryId(id) && !m_leftOver.contains(id))
            m_leftOver.append(id);
    }
    QFile::remove(m_path);
}

void AnimationGuard::starting(const QString& id)
{
    if (m_starting[id]++ == 0)
        write();
}

void AnimationGuard::settled(const QString& id)
{
    const auto it = m_starting.find(id);
    if (it == m_starting.end())
        return;
    if (--it.value() > 0)
        return;
    m_starting.erase(it);
    write();
}

void AnimationGuard::clear()
{
    m_starting.clear();
    QFile::remove(m_path);
}

void AnimationGuard::write() const
{
    if (m_starting.isEmpty()) {
        QFile::remove(m_path);
        return;
    }
    QJsonArray ids;
    for (auto it = m_starting.cbegin(); it != m_starting.cend(); ++it)
        ids.append(it.key());
    // Written before the drawing is read: a crash that follows finds it on
    // the disk (the kernel keeps what was written when the process dies).
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(ids).toJson(QJsonDocument::Compact)) >= 0)
        file.commit();
}
