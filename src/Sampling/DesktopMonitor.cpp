/*
 * Tallies the entries of one folder by category and adds up the bytes of its screenshots. sample()
 * fills a new summary and stores it only after the listing has worked, so a missing or unreadable
 * folder leaves the previous figures standing. classify() goes by the name and never touches the
 * disk.
 */
#include "Sampling/DesktopMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {

std::optional<QString> xdgDesktop()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // QDir takes an empty path as the working directory, so passing it on would count the wrong
    // folder.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

DesktopMonitor::DesktopMonitor()
    : DesktopMonitor(xdgDesktop())
{
}

DesktopMonitor::DesktopMonitor(const std::optional<QString>& desktopPath)
    : m_desktopPath(desktopPath)
{
}

DesktopCategory DesktopMonitor::classify(const QString& fileName)
{
    static const QSet<QString> images {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("gif"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("webp"),
        QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("bmp"), QStringLiteral("svg")};
    static const QSet<QString> documents {QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
        QStringLiteral("txt"), QStringLiteral("md"), QStringLiteral("rtf"), QStringLiteral("pages"),
        QStringLiteral("key"), QStringLiteral("numbers"), QStringLiteral("xls"), QStringLiteral("xlsx"),
        QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("csv")};
    static const QSet<QString> archives {QStringLiteral("zip"), QStringLiteral("dmg"), QStringLiteral("rar"),
        QStringLiteral("7z"), QStringLiteral("tar"), QStringLiteral("gz"), QStringLiteral("pkg")};
    static const QSet<QString> media {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
        QStringLiteral("avi"), QStringLiteral("mkv"), QStringLiteral("mp3"), QStringLiteral("wav"),
        QStringLiteral("m4a"), QStringLiteral("aiff"), QStringLiteral("flac")};

    // Lower-casing here lets the lower-case sets match any spelling: IMG.PNG is looked up as png.
    const QString name = fileName.section(QLatin1Char('/'), -1).toLower();
    // Tested before the extension, so "Screenshot 1.png" counts as a screenshot and not as an
    // image.
    if (name.contains(QLatin1String("screenshot")) || name.contains(QLatin1String("screen shot"))
        || name.contains(QLatin1String("screen recording")) || name.startsWith(QLatin1String("cleanshot")))
        return DesktopCategory::screenshots;
    // The last extension only: archive.tar.gz is a gz. A leading dot is not an extension.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot (-1) or ending in one gets an empty extension, which no set holds, and
    // ends as other.
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    if (images.contains(extension))
        return DesktopCategory::images;
    if (documents.contains(extension))
        return DesktopCategory::documents;
    if (archives.contains(extension))
        return DesktopCategory::archives;
    if (media.contains(extension))
        return DesktopCategory::media;
    return DesktopCategory::other;
}

void DesktopMonitor::sample()
{
    if (!m_desktopPath)
        return;
    QDir dir(*m_desktopPath);
    if (!dir.exists() || !dir.isReadable())
        return;
    // Without QDir::Hidden, entries whose names begin with a dot are skipped.
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
    // An empty list can also mean that the folder became unreadable after the check above; a
    // folder that is really empty goes on and reports zero.
    if (entries.isEmpty() && !QFileInfo(*m_desktopPath).isReadable())
        return;
    DesktopSummary summary;
    for (const QFileInfo& entry : entries) {
        // isDir() follows links, so a link to a folder counts as a folder. Folders skip
        // classify(), whatever their name.
        if (entry.isDir()) {
            ++summary.counts[DesktopCategory::folders];
            continue;
        }
        const DesktopCategory category = classify(entry.fileName());
        ++summary.counts[category];
        // QDir::System also lists dangling links; such an entry is counted but adds no bytes.
        if (category == DesktopCategory::screenshots)
            summary.screenshotBytes += entry.exists() ? entry.size() : 0;
    }
    summary.totalItems = entries.size();
    summary.available = true;
    m_summary = summary;
}
